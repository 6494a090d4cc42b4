// Model lookups and installer-menu templates (module Initial).
#include "core/Database.h"
#include "core/Initial.h"
#include "core/ProgramState.h"
#include "tests/support/OtherReader.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

using namespace qzv;

namespace {

// The exact text of the box shown for a chassis and version missing from the model list; the
// script matches it, so a change of wording must be made in both places. For (99, 4) the number
// reads "#99-4".
QString unknownModelText(int chassis, int version)
{
    return QStringLiteral("Model Chassis ID (#%1-%2) is not registered with this version of software.  "
                          "Loading generic model Installer Menu profile.\r\n\tUpdate QZV Device Configuration "
                          "application for optimum configuration capability of this model.")
        .arg(chassis)
        .arg(version);
}

// Title of that box.
const QString UnknownTitle = QStringLiteral("Unknown Model Chassis ID");

// The sentence of the ModelLookupError that `call` throws; "" when it throws none.
template <typename Call>
QString lookupFailure(Call call)
{
    // Other exception types pass through and fail the test; a call that returns normally yields
    // "", which never equals an expected sentence.
    try {
        call();
    } catch (const ModelLookupError& error) {
        return error.description();
    }
    return {};
}

// A template in the private defaults.mdb with `rows` rows for items 1 on.
void createTemplate(const QString& name, int rows)
{
    // The table goes into the defaults database at Program.DefaultsDBPath, with its name passed
    // through quoteName. Every row gets InsDefault 30 and Iactive -1, the text columns stay NULL,
    // and MenuNum runs from 1 to rows.
    Database defaults(Program.DefaultsDBPath);
    defaults.exec(QStringLiteral("CREATE TABLE %1 (MenuNum INTEGER, InsDefault INTEGER, Iactive INTEGER, "
                                 "Caption TEXT, OptDisable TEXT, OptCaption TEXT)")
                      .arg(quoteName(name)));
    for (int i = rows; i >= 1; --i)   // added in reverse: the walk follows MenuNum, not insertion order
        defaults.exec(QStringLiteral("INSERT INTO %1 (MenuNum, InsDefault, Iactive) VALUES (?, 30, -1)").arg(quoteName(name)),
                      {i});
}

QString installRow(int position)
{
    // Returns the position-th Install row by MenuNum, counting from 0, as SQLite quote() values
    // joined by spaces. NULL reads NULL and texts come in single quotes, e.g. "55 NULL -1 'Old'
    // NULL NULL".
    return test::column(Program.WorkDBPath,
                        QStringLiteral("SELECT quote(InsVal)||' '||quote(InsDefault)||' '||quote(Iactive)||' '||"
                                       "quote(Caption)||' '||quote(OptDisable)||' '||quote(OptCaption) "
                                       "FROM Install ORDER BY MenuNum LIMIT 1 OFFSET ?"),
                        {position})
        .value(0)
        .toString();
}

} // namespace

class tst_Initial : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initTestApplication();
        // Database's busy timeout is set once for the whole run to test::OtherReader's wait,
        // before any case opens a database.
        Database::setBusyTimeout(test::OtherReader::BusyWaitMs);
    }

    // Descriptions and templates come from the Chassis_List rows of the environment's defaults
    // database, in the order the row names describe. A pair not listed gets "Unknown Model", the
    // Default template and the box; chassis 0 gets "Unknown", no template and no box.
    void lookupModel_data()
    {
        QTest::addColumn<int>("chassis");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("unknown");
        QTest::newRow("exact version") << 42 << 11 << "42-11: HX-3200 Series v11" << "Template_HX" << false;
        QTest::newRow("255 row after the exact rows") << 42 << 12 << "42-12: HX-3200 Series" << "Template_HX" << false;
        QTest::newRow("255 row shadows a later exact row") << 50 << 3 << "50-3: PQ 55 Series" << "Template_PQ" << false;
        QTest::newRow("second version of a chassis") << 44 << 21 << "44-21: LM 40 Plus" << "Template_LM" << false;
        QTest::newRow("unknown chassis") << 99 << 4 << "99-4: Unknown Model" << "Default" << true;
        QTest::newRow("listed without this version") << 61 << 255 << "61-255: Unknown Model" << "Default" << true;
        QTest::newRow("no chassis") << 0 << 12 << "Unknown" << "" << false;
    }

    void lookupModel()
    {
        QFETCH(int, chassis);
        QFETCH(int, version);
        QFETCH(QString, description);
        QFETCH(QString, templateName);
        QFETCH(bool, unknown);
        test::TestEnvironment env;
        test::DialogScript dialogs;
        if (unknown)
            dialogs.expect(unknownModelText(chassis, version), MsgAnswer::Ok, UnknownTitle);
        Program.ChassisID = chassis;
        Program.HVMNVRAMVer = version;
        // "stale" proves Lookup_Model writes the template in every row, "" included for chassis 0.
        Program.IMTemplate = QStringLiteral("stale");
        Lookup_Model();
        QCOMPARE(Program.ModelDesc.toString(), description);
        QCOMPARE(Program.IMTemplate, templateName);
        // Marking starts on here, so an unknown model turns it off and marks it suspended, while a
        // listed one leaves it on; unknownModelSuspendsMarkingOnlyWhenOn covers a start with it
        // off.
        QCOMPARE(Program.AutoTemp, !unknown);
        QCOMPARE(Program.AutoTempSuspended, unknown);
        if (unknown)
            QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::Exclamation);
    }

    void unknownModelSuspendsMarkingOnlyWhenOn()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        // Three boxes, scripted in the order the three unknown lookups below show them.
        dialogs.expect(unknownModelText(99, 1), MsgAnswer::Ok, UnknownTitle)
            .expect(unknownModelText(98, 1), MsgAnswer::Ok, UnknownTitle)
            .expect(unknownModelText(97, 1), MsgAnswer::Ok, UnknownTitle);
        Program.HVMNVRAMVer = 1;

        Program.ChassisID = 99;
        // With marking on, the unknown model switches it off and records the suspension.
        Lookup_Model();
        Program.ChassisID = 98;   // marking already off: only the box
        Lookup_Model();
        QVERIFY(!Program.AutoTemp);
        QVERIFY(Program.AutoTempSuspended);
        Program.ChassisID = 42;   // a listed model brings the marking back
        Lookup_Model();
        QVERIFY(Program.AutoTemp);
        QVERIFY(!Program.AutoTempSuspended);

        Program.AutoTemp = false;   // the user's own choice stays
        Program.ChassisID = 97;
        Lookup_Model();
        // Marking was off by the user's choice, so the unknown model records no suspension, and
        // the listed model below therefore does not turn it back on.
        QVERIFY(!Program.AutoTempSuspended);
        Program.ChassisID = 42;
        Lookup_Model();
        QVERIFY(!Program.AutoTemp);
    }

    // A reference database that cannot be read is no unknown model: every
    // lookup throws, naming the file and why, without a box, and the model
    // of the document stays as it was. (A damaged model list: tst_damagedtables.)
    void unreadableReferenceDatabaseIsNoUnknownModel_data()
    {
        // Columns: how the defaults database is spoiled, and the reason the error sentence must
        // give.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing" << "it does not exist";
        QTest::newRow("held by another program") << "held" << "it is in use by another program";
        QTest::newRow("not a database") << "not a database" << "it is not a database of this program";
    }
    void unreadableReferenceDatabaseIsNoUnknownModel()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        test::TestEnvironment env;
        // Kept in scope to the end, so the file stays held during every lookup.
        std::optional<test::OtherWriter> writer;
        if (fault == QLatin1String("missing")) {
            QVERIFY(QFile::remove(Program.DefaultsDBPath));
        } else if (fault == QLatin1String("held")) {
            // The test stops unless the other writer really holds the file.
            QVERIFY(writer.emplace(Program.DefaultsDBPath).writing());
        } else {
            QFile file(Program.DefaultsDBPath);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // 4096 bytes of 'x' carry no SQLite header, so the file cannot be opened as a
            // database.
            file.write(QByteArray(4096, 'x'));
        }
        Program.ChassisID = 44;
        Program.HVMNVRAMVer = 20;
        Program.ModelDesc = QStringLiteral("44-20: LM 40 Series");
        Program.IMTemplate = QStringLiteral("Template_LM");
        // A copy of the whole state, so anything a failing lookup writes shows in the comparisons
        // at the end.
        const ProgramState before = Program;
        test::DialogScript dialogs;
        // Every lookup's sentence ends with this tail, with the path in native separators; only
        // the subject before it differs.
        const QString inFile = QStringLiteral(" cannot be looked up in the data file %1: %2.")
                                   .arg(QDir::toNativeSeparators(Program.DefaultsDBPath), reason);
        const QString model = QStringLiteral("The model 42-11") + inFile;

        // Each entry point that takes chassis and version, with or without the template check,
        // reports the same model 42-11.
        QCOMPARE(lookupFailure([] { takeModel(42, 11); }), model);
        QCOMPARE(lookupFailure([] { takeModel(42, 11, TemplateCheck::Skipped); }), model);
        QCOMPARE(lookupFailure([] { modelTemplate(42, 11); }), model);
        QCOMPARE(lookupFailure([] { checkModelTemplate(42, 11); }), model);
        // Passed by reference: nvramVersion shows that a successful call can rewrite it (47
        // becomes 42), so the failure must leave it at 47.
        int chassis = 47;
        QCOMPARE(lookupFailure([&chassis] { Get_NVRAM_Version(chassis); }),
                 QStringLiteral("The NVRAM version of chassis 47") + inFile);
        QCOMPARE(chassis, 47);
        QCOMPARE(Program.ChassisID, 44);
        QCOMPARE(Program.HVMNVRAMVer, 20);
        // Lookup_Model reads the model from Program, so Program is set to 42-11 to give the same
        // sentence.
        Program.ChassisID = 42;
        Program.HVMNVRAMVer = 11;
        QCOMPARE(lookupFailure([] { Lookup_Model(); }), model);

        // Nothing was scripted, so this confirms no box appeared.
        QVERIFY(dialogs.verify());
        QCOMPARE(Program.ModelDesc, before.ModelDesc);
        QCOMPARE(Program.IMTemplate, before.IMTemplate);
        QCOMPARE(Program.AutoTemp, before.AutoTemp);
        QCOMPARE(Program.AutoTempSuspended, before.AutoTempSuspended);
    }

    // The check before a learn: the template the lookup would take, found
    // without a box and without touching the model of the document.
    void modelTemplateCheck_data()
    {
        // Columns: the model looked up, the template whose item 5 row is deleted, the template the
        // lookup takes, and whether checkModelTemplate must throw. It throws only when the broken
        // template is the one taken; chassis 0 takes no template and so has nothing to check.
        QTest::addColumn<int>("chassis");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("broken");   // the template left without item 5
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("refused");
        QTest::newRow("listed model, its template") << 42 << 12 << "Template_HX" << "Template_HX" << true;
        QTest::newRow("listed model, another template") << 42 << 12 << "Default" << "Template_HX" << false;
        QTest::newRow("unknown model, the generic template") << 99 << 4 << "Default" << "Default" << true;
        QTest::newRow("unknown model, a listed template") << 99 << 4 << "Template_HX" << "Default" << false;
        QTest::newRow("no chassis") << 0 << 12 << "Default" << "" << false;
    }
    void modelTemplateCheck()
    {
        QFETCH(int, chassis);
        QFETCH(int, version);
        QFETCH(QString, broken);
        QFETCH(QString, templateName);
        QFETCH(bool, refused);
        test::TestEnvironment env;
        // Deleting item 5 leaves the broken template one row short.
        Database(Program.DefaultsDBPath).exec(QStringLiteral("DELETE FROM %1 WHERE MenuNum = 5").arg(quoteName(broken)));
        // A model unlike any row's, so a write by the lookup or the check would show in the
        // comparisons below.
        Program.ChassisID = 44;
        Program.HVMNVRAMVer = 20;
        Program.IMTemplate = QStringLiteral("Template_LM");
        Program.ModelDesc = QStringLiteral("44-20: LM 40 Series");
        const ProgramState before = Program;
        test::DialogScript dialogs;

        // modelTemplate names the template even when it is broken; only checkModelTemplate
        // inspects it.
        QCOMPARE(modelTemplate(chassis, version), templateName);
        if (refused)
            QVERIFY_THROWS_EXCEPTION(TemplateError, checkModelTemplate(chassis, version));
        else
            checkModelTemplate(chassis, version);

        QVERIFY(dialogs.verify());
        QCOMPARE(Program.ChassisID, before.ChassisID);
        QCOMPARE(Program.HVMNVRAMVer, before.HVMNVRAMVer);
        QCOMPARE(Program.IMTemplate, before.IMTemplate);
        QCOMPARE(Program.ModelDesc, before.ModelDesc);
        QCOMPARE(Program.AutoTemp, before.AutoTemp);
        QCOMPARE(Program.AutoTempSuspended, before.AutoTempSuspended);
    }

    void nvramVersion_data()
    {
        // Columns: the chassis passed, whether chassis 47 gets listed, the version returned, and
        // the value the passed variable holds afterwards. Unlisted 47 and 48 are rewritten to 42
        // and answer 11 and 12. Once 47 is listed, its first row's 5 wins. Any other unlisted
        // chassis answers 255 and keeps its number.
        QTest::addColumn<int>("chassis");
        QTest::addColumn<bool>("list47");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("chassisAfter");
        QTest::newRow("first row of the chassis") << 42 << false << 11 << 42;
        QTest::newRow("first row says 255") << 50 << false << 255 << 50;
        QTest::newRow("47 unlisted") << 47 << false << 11 << 42;
        QTest::newRow("48 unlisted") << 48 << false << 12 << 42;
        QTest::newRow("47 listed") << 47 << true << 5 << 47;
        QTest::newRow("other unlisted") << 49 << false << 255 << 49;
    }

    void nvramVersion()
    {
        QFETCH(int, chassis);
        QFETCH(bool, list47);
        QFETCH(int, version);
        QFETCH(int, chassisAfter);
        test::TestEnvironment env;
        if (list47) {
            Database defaults(Program.DefaultsDBPath);
            // Two rows for 47; the first, version 5, is the one expected.
            defaults.exec(QStringLiteral("INSERT INTO Chassis_List (ChassisNum, VerHVMNVRAM, ModelText, IMTemplate) "
                                         "VALUES (47, 5, 'x', 'Template_HX'), (47, 6, 'y', 'Template_HX')"));
        }
        // A number no row passes, so any write to Program.ChassisID would show.
        Program.ChassisID = 7;
        int passed = chassis;
        QCOMPARE(Get_NVRAM_Version(passed), version);
        QCOMPARE(passed, chassisAfter);
        QCOMPARE(Program.ChassisID, 7);   // only the passed variable changes
    }

    void loadTemplate_data()
    {
        // Whether Program.LoadDefaults asks the load to copy each default into InsVal as well.
        QTest::addColumn<bool>("loadDefaults");
        QTest::newRow("values kept") << false;
        QTest::newRow("defaults as values") << true;
    }

    void loadTemplate()
    {
        QFETCH(bool, loadDefaults);
        test::TestEnvironment env;
        // 127 rows, one per Install item of the test environment; a template of another length is
        // refused (see badTemplateAppliesNothing).
        createTemplate(QStringLiteral("Template_T"), 127);
        {
            Database defaults(Program.DefaultsDBPath);
            // Item 1: every field given. Item 2: Nulls and empty texts keep. Item 3: inactive.
            defaults.exec(QStringLiteral("UPDATE Template_T SET InsDefault = 7, Caption = 'Cap', OptDisable = '1,2', "
                                         "OptCaption = 'A,B' WHERE MenuNum = 1"));
            defaults.exec(QStringLiteral("UPDATE Template_T SET InsDefault = NULL, OptDisable = '', OptCaption = '' "
                                         "WHERE MenuNum = 2"));
            defaults.exec(QStringLiteral("UPDATE Template_T SET InsDefault = 9, Iactive = 0, Caption = 'New', "
                                         "OptDisable = '3' WHERE MenuNum = 3"));
            Database work(Program.WorkDBPath);
            // The working rows for items 1 to 3 start with InsVal 55, InsDefault 4 and old texts,
            // so each field taken or kept is visible.
            work.exec(QStringLiteral("UPDATE Install SET InsVal = 55, InsDefault = 4, Caption = 'Old', "
                                     "OptDisable = '0', OptCaption = 'Z' WHERE MenuNum <= 3"));
            // Item 4: no default in the template nor in the working row, so none to load.
            defaults.exec(QStringLiteral("UPDATE Template_T SET InsDefault = NULL WHERE MenuNum = 4"));
            work.exec(QStringLiteral("UPDATE Install SET InsVal = 55, InsDefault = NULL, Caption = 'Old', "
                                     "OptDisable = NULL, OptCaption = NULL WHERE MenuNum = 4"));
        }
        Program.IMTemplate = QStringLiteral("Template_T");
        Program.LoadDefaults = loadDefaults;
        Load_IM_Template();

        // After a load, TemplateLoaded is set, the LoadDefaults request is used up, and
        // InstallPresent is set only when defaults were written as values.
        QVERIFY(Program.TemplateLoaded);
        QVERIFY(!Program.LoadDefaults);
        QCOMPARE(Program.InstallPresent, loadDefaults);
        // Item 1 takes default 7 and all three texts; InsVal becomes 7 only when defaults are
        // loaded, and otherwise keeps 55.
        QCOMPARE(installRow(0), QStringLiteral("%1 7 -1 'Cap' '1,2' 'A,B'").arg(loadDefaults ? "7" : "55"));
        // Item 2: the template's NULL default and caption and its empty option texts leave the
        // working 4, 'Old', '0' and 'Z' in place.
        QCOMPARE(installRow(1), QStringLiteral("%1 4 -1 'Old' '0' 'Z'").arg(loadDefaults ? "4" : "55"));
        // Item 3 is inactive: its default 9 and Iactive 0 are taken, but its caption 'New' and
        // options '3' are not.
        QCOMPARE(installRow(2), QStringLiteral("%1 9 0 'Old' '0' 'Z'").arg(loadDefaults ? "9" : "55"));
        // Item 4 has no default anywhere, so InsVal 55 stays even with LoadDefaults.
        QCOMPARE(installRow(3), QStringLiteral("55 NULL -1 'Old' NULL NULL"));
        // Position 126 is item 127, untouched by the setup: it gets the template's default 30, and
        // InsVal 30 only when defaults are loaded.
        QCOMPARE(installRow(126), QStringLiteral("%1 30 -1 NULL NULL NULL").arg(loadDefaults ? "30" : "NULL"));
    }

    // A model without a template: nothing is applied, and defaults asked for
    // are not left to a later load or to the installer window's next refresh.
    void emptyTemplateNameOnlyClearsTheTemplateFlags()
    {
        test::TestEnvironment env;
        // With the defaults database gone, a load that tried to open it would fail.
        QVERIFY(QFile::remove(Program.DefaultsDBPath));
        // The working database's hash before the load, to prove it stays unchanged byte for byte.
        const QByteArray work = test::fileHash(Program.WorkDBPath);
        Program.IMTemplate.clear();
        Program.TemplateLoaded = true;
        Program.LoadDefaults = true;
        Load_IM_Template();
        QVERIFY(!Program.TemplateLoaded);
        QVERIFY(!Program.LoadDefaults);
        QCOMPARE(test::fileHash(Program.WorkDBPath), work);
    }

    void shippedTemplatesFitInstall()
    {
        test::TestEnvironment env;
        // Every template named in Chassis_List, plus Default; UNION drops duplicates.
        const QVariantList names = test::column(
            Program.DefaultsDBPath, QStringLiteral("SELECT DISTINCT IMTemplate FROM Chassis_List UNION SELECT 'Default'"));
        // Guards against a query that found almost nothing, which would leave the loop proving
        // little.
        QVERIFY(names.size() >= 4);
        const int items = Database(Program.WorkDBPath).rowCount(QStringLiteral("Install"));
        for (const QVariant& name : names) {
            // One row per installer item, in item order.
            QCOMPARE(Database(Program.DefaultsDBPath).rowCount(name.toString()), items);
            QCOMPARE(test::column(Program.DefaultsDBPath,
                                  QStringLiteral("SELECT MenuNum FROM %1 ORDER BY MenuNum").arg(quoteName(name.toString()))),
                     test::column(Program.WorkDBPath, QStringLiteral("SELECT MenuNum FROM Install ORDER BY MenuNum")));
            Program.IMTemplate = name.toString();
            Program.LoadDefaults = true;
            Load_IM_Template();
            QVERIFY2(Program.TemplateLoaded, qPrintable(name.toString()));
            // With defaults loaded, every InsVal lies in 0..255; a NULL InsVal makes NOT BETWEEN
            // yield NULL and is not counted.
            QCOMPARE(test::column(Program.WorkDBPath,
                                  QStringLiteral("SELECT COUNT(*) FROM Install WHERE InsVal NOT BETWEEN 0 AND 255"))
                         .value(0)
                         .toInt(),
                     0);
        }
    }

    void badTemplateAppliesNothing_data()
    {
        // Columns: the template name, how many rows createTemplate gives it (0 makes no table),
        // and how many rows the failed load may apply.
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("applied");
        // The name holds a quote and a semicolon; it must stay a single table name that does not
        // exist, which the Logo check at the end confirms.
        QTest::newRow("missing table") << "No\"; DROP TABLE Logo; --" << 0 << 0;
        // 3 and 130 rows against the environment's 127 Install items: one too short, one too long.
        QTest::newRow("short template") << "Template_Short" << 3 << 0;
        QTest::newRow("long template") << "Template_Long" << 130 << 0;
    }

    // Nothing of a template that is not one row per item is applied.
    void badTemplateAppliesNothing()
    {
        QFETCH(QString, templateName);
        QFETCH(int, rows);
        QFETCH(int, applied);
        test::TestEnvironment env;
        if (rows > 0)
            createTemplate(templateName, rows);
        Program.IMTemplate = templateName;
        Program.LoadDefaults = true;
        QVERIFY_THROWS_EXCEPTION(DbError, Load_IM_Template());
        QVERIFY(!Program.TemplateLoaded);
        QVERIFY(Program.LoadDefaults);   // the steps after the failure did not run
        // 30 is the default createTemplate writes; no Install row holding it shows that no row of
        // the bad template was applied.
        QCOMPARE(test::column(Program.WorkDBPath, QStringLiteral("SELECT COUNT(*) FROM Install WHERE InsDefault = 30"))
                     .value(0)
                     .toInt(),
                 applied);
        QVERIFY(Database(Program.DefaultsDBPath).hasTable(QStringLiteral("Logo")));
    }
};

QZV_TEST_GUILESS_MAIN(tst_Initial);
#include "tst_initial.moc"
