// What a template of the reference database may give the working Install
// rows: defaults that no item can hold are skipped and named, and a template
// that cannot be applied is refused with the data file, its name and why.
#include "core/Database.h"
#include "core/Documents.h"
#include "core/Initial.h"
#include "core/ProgramState.h"
#include "tests/support/DocumentFiles.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace qzv;

namespace {

// Every box of the template load carries this title.
const QString TemplateTitle = QStringLiteral("Installer Menu Template");

// Messages show the data file with native separators, so comparisons must use them too.
QString defaultsPath() { return QDir::toNativeSeparators(Program.DefaultsDBPath); }

// InsVal and InsDefault of a working item.
QString item(int menuNum)
{
    // quote() prints NULL as NULL and text in quotes, so "55 4" is two numbers; value(0) takes the
    // first row, and an empty string results when no row matches.
    return test::column(Program.WorkDBPath,
                        QStringLiteral("SELECT quote(InsVal)||' '||quote(InsDefault) FROM Install WHERE MenuNum = ?"),
                        {menuNum})
        .value(0)
        .toString();
}

// Every working item has value 55 and default 4: what a skipped default keeps.
void setWorkingItems() { Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET InsVal = 55, InsDefault = 4")); }

} // namespace

class tst_TemplateLoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // Values from 0 to 255 are taken; 256 and -7 lie just outside that range, and text, a real
    // number and a blob are named in the box by how they are shown.
    void defaultsThatNoItemHoldsAreSkipped_data()
    {
        QTest::addColumn<QString>("stored");   // SQL literal for item 20's default in Template_HX
        QTest::addColumn<QString>("shown");    // how the box names it; empty: the default is taken
        QTest::newRow("999") << "999" << "item 20 (999)";
        QTest::newRow("256") << "256" << "item 20 (256)";
        QTest::newRow("negative") << "-7" << "item 20 (-7)";
        QTest::newRow("text") << "'abc'" << "item 20 (\"abc\")";
        QTest::newRow("real") << "20.5" << "item 20 (20.5)";
        QTest::newRow("blob") << "x'01'" << "item 20 (binary data)";
        QTest::newRow("0") << "0" << "";
        QTest::newRow("255") << "255" << "";
    }
    void defaultsThatNoItemHoldsAreSkipped()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        test::TestEnvironment env;
        // The stored value goes in as an SQL literal, so 'abc' is stored as text and x'01' as a
        // blob.
        Database(Program.DefaultsDBPath)
            .exec(QStringLiteral("UPDATE Template_HX SET InsDefault = %1 WHERE MenuNum = 20").arg(stored));
        setWorkingItems();
        Program.IMTemplate = QStringLiteral("Template_HX");
        // With LoadDefaults set, the template's default is loaded into the value too.
        Program.LoadDefaults = true;
        {
            test::DialogScript dialogs;
            // A box with an exclamation icon is expected only when the default is skipped.
            if (!shown.isEmpty())
                dialogs.expect(QString(), MsgAnswer::Ok, TemplateTitle).withIcon(MsgIcon::Exclamation);
            Load_IM_Template();
            if (!shown.isEmpty()) {
                const QString text = dialogs.shown().value(0).text;
                QVERIFY2(text.contains(QStringLiteral("\"Template_HX\"")) && text.contains(defaultsPath())
                             && text.contains(QStringLiteral(": ") + shown + QStringLiteral(".")),
                         qPrintable(text));
            }
        }
        QVERIFY(Program.TemplateLoaded);
        // A taken default sets both columns, so 255 gives "255 255"; a skipped one keeps the old
        // default 4, and loading the defaults then turns the value 55 into 4, giving "4 4".
        QCOMPARE(item(20), shown.isEmpty() ? QStringLiteral("%1 %1").arg(stored) : QStringLiteral("4 4"));
        // Item 19 gets its template default of 0 in both columns even when item 20 is skipped.
        QCOMPARE(item(19), QStringLiteral("0 0"));   // the rest of the template is applied
    }

    void severalSkippedDefaultsShareOneBox()
    {
        test::TestEnvironment env;
        {
            Database defaults(Program.DefaultsDBPath);
            // 300 is above 255 and -1 is below 0, so both defaults are skipped.
            defaults.exec(QStringLiteral("UPDATE Template_PQ SET InsDefault = 300 WHERE MenuNum = 9"));
            defaults.exec(QStringLiteral("UPDATE Template_PQ SET InsDefault = -1 WHERE MenuNum = 120"));
        }
        setWorkingItems();
        Program.IMTemplate = QStringLiteral("Template_PQ");
        test::DialogScript dialogs;
        // One box lists both items in item order and explains what each keeps.
        dialogs.expect(QStringLiteral("The Installer Menu template \"Template_PQ\" in the data file %1 gives defaults "
                                      "that are not numbers from 0 to 255: item 9 (300), item 120 (-1). These "
                                      "defaults were skipped: each of these items keeps the default it had before, "
                                      "if it had one; an item without a default keeps its value when the defaults "
                                      "are loaded.")
                           .arg(defaultsPath()),
                       MsgAnswer::Ok, TemplateTitle);
        Load_IM_Template();
        // LoadDefaults is not set in this test, so the values stay 55, and the skipped items keep
        // their old default of 4.
        QCOMPARE(item(9), QStringLiteral("55 4"));
        QCOMPARE(item(120), QStringLiteral("55 4"));
        // An item with a usable default gets the template's default of 5, and its value 55 is
        // kept.
        QCOMPARE(item(8), QStringLiteral("55 5"));
    }

    // Installer values are present only when some item has one.
    void defaultsLoadedIntoItemsWithoutValues_data()
    {
        QTest::addColumn<QString>("usable");   // the items whose default stays usable
        QTest::addColumn<bool>("present");
        // With no usable default, no item gets a value, so installer values stay absent.
        QTest::newRow("every default skipped") << "" << false;
        QTest::newRow("one usable default") << "12" << true;
    }
    void defaultsLoadedIntoItemsWithoutValues()
    {
        QFETCH(QString, usable);
        QFETCH(bool, present);
        test::TestEnvironment env;
        Database(Program.DefaultsDBPath)
            .exec(QStringLiteral("UPDATE Template_HX SET InsDefault = 999 WHERE MenuNum NOT IN (%1)")
                      .arg(usable.isEmpty() ? QStringLiteral("0") : usable));
        Program.IMTemplate = QStringLiteral("Template_HX");
        Program.LoadDefaults = true;
        // This is cleared first, so the result shows what the load itself sets.
        Program.InstallPresent = false;
        test::DialogScript dialogs;
        // A box is expected in both rows, because every item but 12 has a skipped default.
        dialogs.expect(QString(), MsgAnswer::Ok, TemplateTitle);
        Load_IM_Template();
        QCOMPARE(Program.InstallPresent, present);
        // setWorkingItems is not called here, and item 5, whose default is skipped in both rows,
        // keeps NULL in both columns.
        QCOMPARE(item(5), QStringLiteral("NULL NULL"));
    }

    // The document's value stays, and no default of 999
    // reaches the item, so a later Write has nothing but the document's value.
    void documentOfAModelWithABadDefaultKeepsItsValue()
    {
        test::TestEnvironment env;
        // Only item 20 gets a default outside 0 to 255; the other items keep the template's own
        // defaults.
        Database(Program.DefaultsDBPath).exec(QStringLiteral("UPDATE Template_HX SET InsDefault = 999 WHERE MenuNum = 20"));
        const QString path = env.path(QStringLiteral("hx.rml"));
        test::makeModelDocument(path, 42, 11);
        test::DialogScript dialogs;
        dialogs.expect(QString(), MsgAnswer::Ok, TemplateTitle);
        QVERIFY(openDocument(path));
        QVERIFY(dialogs.shown().value(0).text.contains(QStringLiteral("item 20 (999)")));
        // Item 20 keeps the document's value and gets no default, while item 21 keeps the same
        // value and takes the template's default of 0.
        QCOMPARE(item(20), QStringLiteral("7 NULL"));
        QCOMPARE(item(21), QStringLiteral("7 0"));
    }

    void unusableTemplateIsNamedAndNothingApplied_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("change");   // SQL on defaults.mdb
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such table") << "Template_Gone" << "" << "there is no table of that name";
        QTest::newRow("a table that is no template") << "Logo" << "" << "its table Logo has no field MenuNum";
        QTest::newRow("field missing") << "Template_HX" << "ALTER TABLE Template_HX DROP COLUMN OptCaption"
                                       << "its table Template_HX has no field OptCaption";
        // Renumbering item 27 as 26 makes item 26 appear twice and leaves no row for 27.
        QTest::newRow("an item twice") << "Template_HX" << "UPDATE Template_HX SET MenuNum = 26 WHERE MenuNum = 27"
                                       << "it holds item 26 more than once";
        QTest::newRow("item number as text") << "Template_HX" << "UPDATE Template_HX SET MenuNum = 'x' WHERE MenuNum = 27"
                                             << "its field MenuNum holds 'x', which is no item number from 1 to 127";
        // Applied by position, the rows after a missing one would each land on the item before their own.
        QTest::newRow("an item missing") << "Template_HX" << "DELETE FROM Template_HX WHERE MenuNum = 5"
                                         << "it has no row for item 5";
        // 128 is one above the last item, 127.
        QTest::newRow("an item above the last") << "Template_HX" << "UPDATE Template_HX SET MenuNum = 128 WHERE MenuNum = 127"
                                                << "its field MenuNum holds 128, which is no item number from 1 to 127";
        QTest::newRow("item 0") << "Template_HX" << "INSERT INTO Template_HX (MenuNum, InsDefault, Iactive) VALUES (0, 1, -1)"
                                << "its field MenuNum holds 0, which is no item number from 1 to 127";
        // A document holding such a flag would not open again.
        QTest::newRow("flag as text") << "Template_HX" << "UPDATE Template_HX SET Iactive = 'yes' WHERE MenuNum = 40"
                                      << "its field Iactive holds a value that is not a flag";
        QTest::newRow("flag not whole") << "Template_HX" << "UPDATE Template_HX SET Iactive = 1.5 WHERE MenuNum = 40"
                                        << "its field Iactive holds a value that is not a flag";
        // This marker deletes the reference database instead of running SQL.
        QTest::newRow("no reference database") << "Template_HX" << "#remove" << "it does not exist";
    }
    void unusableTemplateIsNamedAndNothingApplied()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, change);
        QFETCH(QString, reason);
        test::TestEnvironment env;
        if (change == QLatin1String("#remove"))
            QVERIFY(QFile::remove(Program.DefaultsDBPath));
        else if (!change.isEmpty())
            Database(Program.DefaultsDBPath).exec(change);
        setWorkingItems();
        // A hash of the working file taken before the load shows afterwards that not a byte was
        // written.
        const QByteArray work = test::fileHash(Program.WorkDBPath);
        Program.IMTemplate = templateName;
        Program.LoadDefaults = true;
        test::DialogScript dialogs;
        // An unusable template must throw TemplateError; returning normally fails the test.
        try {
            Load_IM_Template();
            QFAIL("the template was applied");
        } catch (const TemplateError& error) {
            QCOMPARE(error.description(), QStringLiteral("The Installer Menu template \"%1\" in the data file %2 cannot "
                                                         "be applied: %3.")
                                              .arg(templateName, defaultsPath(), reason));
        }
        QCOMPARE(test::fileHash(Program.WorkDBPath), work);
        QVERIFY(!Program.TemplateLoaded);
        // A refused load leaves LoadDefaults set.
        QVERIFY(Program.LoadDefaults);
    }

    // The open names the template too, and keeps the previous document.
    void documentWhoseTemplateCannotBeAppliedNamesIt()
    {
        test::TestEnvironment env;
        // Renumbering item 6 as 5 gives Template_LM two rows for item 5.
        Database(Program.DefaultsDBPath).exec(QStringLiteral("UPDATE Template_LM SET MenuNum = 5 WHERE MenuNum = 6"));
        setWorkingItems();
        // The document tables are recorded so the failed open can be shown to keep the previous
        // document exactly.
        const QStringList work = test::documentTablesOf(Program.WorkDBPath);
        const QString path = env.path(QStringLiteral("lm.rml"));
        test::makeModelDocument(path, 44, 20);
        test::DialogScript dialogs;
        // The open's box joins the open failure, the template's reason and the note that the
        // previous document is kept.
        dialogs.expect(QStringLiteral("The QZV Configuration File \"%1\" could not be opened. The Installer Menu "
                                      "template \"Template_LM\" in the data file %2 cannot be applied: it holds item 5 "
                                      "more than once. The previous document is kept.")
                           .arg(QDir::toNativeSeparators(path), defaultsPath()),
                       MsgAnswer::Ok, QStringLiteral("QZV Configuration File"));
        QVERIFY(!openDocument(path));
        QCOMPARE(test::documentTablesOf(Program.WorkDBPath), work);
    }
};

QZV_TEST_GUILESS_MAIN(tst_TemplateLoad);
#include "tst_templateload.moc"
