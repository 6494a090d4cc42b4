// The document resets of module Reset.
#include "core/Database.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "tests/support/RecordingMainView.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;

namespace {

// Runs sql on the database at dbPath and collects the first column of each result row in order.
// For a COUNT(*) query the list has one element, so callers read it with value(0); on an empty
// list that gives an invalid QVariant, and toInt() then yields 0.
QVariantList column(const QString& dbPath, const QString& sql)
{
    Database db(dbPath);
    QSqlQuery q = db.exec(sql);
    QVariantList values;
    while (q.next())
        values << q.value(0);
    return values;
}

} // namespace

class tst_Reset : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // Fills the working database and the document state with values that differ from a fresh
    // start, then runs Reset_All. Every document variable must come back to its start value and
    // the Install and TV_Setup tables must equal the empty database. The raw page queue, the
    // Aux_Label rows and NewStatusPage must survive the reset.
    void newDocumentEqualsFreshStart()
    {
        test::TestEnvironment env;
        test::RecordingMainView view;
        view.timer = true;   // the status timer runs until the reset
        setMainView(&view);
        {
            // The braces end the lifetime of work, and so its connection, before any of the state
            // below is set or the reset runs.
            Database work(Program.WorkDBPath);
            work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, label) VALUES (5, 12, 'NEWS')"));
            work.exec(QStringLiteral("UPDATE Install SET InsVal = 7, Caption = 'x'"));
            work.exec(QStringLiteral("UPDATE TV_Setup SET TVVal = 3"));
            work.exec(QStringLiteral("INSERT INTO raw (Command, page) VALUES (243, 64)"));
            work.exec(QStringLiteral("UPDATE Aux_Label SET label = 'DOC'"));
        }
        Program.RMLFileTitle = QStringLiteral("hotel.rml");
        Program.Saved = false;
        // With Saved false and both halves marked edited, the document starts dirty; the check
        // after the reset needs Saved true and both halves unchanged.
        Program.Edits.edited(DocumentHalf::ChannelMap);
        Program.Edits.edited(DocumentHalf::Installer);
        Program.ChassisID = 42;
        Program.HVMNVRAMVer = 11;
        Program.MenuItemZero = 3;
        Program.ChannelCount = 1;
        Program.CardChassisID = 42;
        Program.SelLogical = QStringLiteral("5");
        Program.IMTemplate = QStringLiteral("Template_HX");
        Program.TemplateLoaded = true;
        Program.MapPresent = true;
        Program.InstallPresent = true;
        Program.NewStatusPage = true;

        // The view must be installed before this call, because the reset is expected to switch off
        // the status timer that view.timer stands for.
        Reset_All();
        setMainView(nullptr);

        QCOMPARE(Program.RMLFileTitle, QString());
        QVERIFY(Program.Saved && !Program.Edits.changed(DocumentHalf::ChannelMap) && !Program.Edits.changed(DocumentHalf::Installer));
        QCOMPARE(Program.ChassisID, 0);
        // HVMNVRAMVer is the one numeric field that goes to 255 rather than 0: 11 before the
        // reset, 255 after.
        QCOMPARE(Program.HVMNVRAMVer, 255);
        QCOMPARE(Program.MenuItemZero, 0);
        QCOMPARE(Program.ChannelCount, 0);
        QCOMPARE(Program.CardChassisID, 0);
        QCOMPARE(Program.SelLogical, QStringLiteral("0"));
        QCOMPARE(Program.IMTemplate, QString());
        QVERIFY(!Program.TemplateLoaded);
        QVERIFY(!Program.MapPresent);
        QVERIFY(!Program.InstallPresent);
        QVERIFY(Program.NewStatusPage);   // not a document variable
        QVERIFY(!view.timer);

        QCOMPARE(column(Program.WorkDBPath, QStringLiteral("SELECT COUNT(*) FROM Cannel_Map")).value(0).toInt(), 0);
        // quote() writes NULL as NULL and text inside quotes, so each row becomes one string that
        // tells NULL, 0 and empty text apart. Comparing the lists in rowid order then checks every
        // value row by row.
        const QString installSql = QStringLiteral(
            "SELECT quote(InsVal)||quote(InsDefault)||quote(Iactive)||quote(Caption)||quote(OptDisable)||"
            "quote(OptCaption) FROM Install ORDER BY rowid");
        QCOMPARE(column(Program.WorkDBPath, installSql), column(Program.EmptyDBPath, installSql));
        const QString tvSql = QStringLiteral("SELECT quote(TVVal)||quote(TVDefault)||quote(Tactive) FROM TV_Setup ORDER BY rowid");
        QCOMPARE(column(Program.WorkDBPath, tvSql), column(Program.EmptyDBPath, tvSql));
        // The page queue and the auxiliary labels keep their rows.
        QCOMPARE(column(Program.WorkDBPath, QStringLiteral("SELECT COUNT(*) FROM raw")).value(0).toInt(), 1);
        QCOMPARE(column(Program.WorkDBPath, QStringLiteral("SELECT DISTINCT label FROM Aux_Label")),
                 QVariantList{QStringLiteral("DOC")});
    }

    // Checks that Reset_Install pairs working rows with empty-database rows by position, not by
    // MenuNum. It also checks that a NULL is copied as NULL and that columns outside the reset,
    // such as MenuNum and BoxName, keep their values.
    void resetInstallPairsRowsByPositionAndKeepsNull()
    {
        test::TestEnvironment env;
        {
            Database empty(Program.EmptyDBPath);
            // Only the rows with MenuNum 1 and 2 get InsVal 1 and 2 in the empty database; later
            // rows keep their InsVal, which the check below expects to be NULL.
            empty.exec(QStringLiteral("UPDATE Install SET InsVal = MenuNum WHERE MenuNum <= 2"));
            Database work(Program.WorkDBPath);
            // Same rows, but the item numbers no longer match the positions.
            work.exec(QStringLiteral("UPDATE Install SET MenuNum = 200 - MenuNum, InsVal = 99, BoxName = 'keep'"));
        }
        Program.InstallPresent = true;
        Reset_Install();
        const QVariantList values = column(Program.WorkDBPath, QStringLiteral("SELECT InsVal FROM Install ORDER BY rowid"));
        QCOMPARE(values.size(), 127);
        // The first working row now has MenuNum 199 and still receives InsVal 1 from the first
        // empty row, so the copy follows row order.
        QCOMPARE(values.at(0).toInt(), 1);
        QCOMPARE(values.at(1).toInt(), 2);
        // The third empty row holds NULL, and the 99 written earlier is replaced by that NULL.
        QVERIFY(values.at(2).isNull());
        QCOMPARE(column(Program.WorkDBPath, QStringLiteral("SELECT MenuNum FROM Install ORDER BY rowid")).value(0).toInt(), 199);
        QCOMPARE(column(Program.WorkDBPath, QStringLiteral("SELECT DISTINCT BoxName FROM Install")),
                 QVariantList{QStringLiteral("keep")});
        QVERIFY(!Program.InstallPresent);
    }

    // Checks a working Install table with a 128th row that the empty database has no row for.
    // Reset_Install is expected to return without throwing, copy the 127 rows that have a
    // counterpart, and leave InstallPresent set.
    void resetEndsSilentlyAtRowWithoutCounterpart()
    {
        test::TestEnvironment env;
        {
            Database work(Program.WorkDBPath);
            work.exec(QStringLiteral("UPDATE Install SET InsVal = 5"));
            // The 128th row keeps InsVal 5, which is why exactly 127 rows are NULL afterwards.
            work.exec(QStringLiteral("INSERT INTO Install (MenuNum, InsVal) VALUES (128, 5)"));
        }
        Program.InstallPresent = true;
        Reset_Install();
        // Rows with a counterpart were copied; the flag step after the failure did not run.
        QCOMPARE(column(Program.WorkDBPath, QStringLiteral("SELECT COUNT(*) FROM Install WHERE InsVal IS NULL")).value(0).toInt(), 127);
        QVERIFY(Program.InstallPresent);
    }

    // On the channel map table of a fresh environment, the reset must turn off the print and write
    // controls in the view and clear MapPresent.
    void resetChannelMapDisablesControlsOnEmptyTable()
    {
        test::TestEnvironment env;
        test::RecordingMainView view;
        view.print = view.write = true;   // enabled until the reset
        setMainView(&view);
        Program.MapPresent = true;
        Reset_Channel_Map();
        setMainView(nullptr);
        QVERIFY(!view.print);
        QVERIFY(!view.write);
        QVERIFY(!Program.MapPresent);
    }

    void resetAuxLabelsRestoresEmptyRows()
    {
        test::TestEnvironment env;
        {
            Database work(Program.WorkDBPath);
            work.exec(QStringLiteral("UPDATE Aux_Label SET label = 'DOC', AuxActive = 0, Caption = NULL"));
        }
        // The working rows were changed in label, AuxActive and Caption. The comparison below
        // needs all of these, and AuxChecksum too, to match the empty database again.
        Reset_Aux_Labels();
        const QString sql = QStringLiteral("SELECT quote(label)||quote(AuxChecksum)||quote(AuxActive)||quote(Caption) FROM Aux_Label ORDER BY rowid");
        QCOMPARE(column(Program.WorkDBPath, sql), column(Program.EmptyDBPath, sql));
    }

    // Clear_Template and Clear_Report must raise DbError on bad input and leave the data around
    // them untouched. The template name is matched to a table without regard to case.
    void clearsPassFailuresOn()
    {
        test::TestEnvironment env;
        // The name carries a double quote and a second statement. Clear_Template must throw
        // DbError, and the Logo table in the defaults database must still exist afterwards.
        Program.IMTemplate = QStringLiteral("NoSuchTemplate\"; DROP TABLE Logo; --");
        QVERIFY_THROWS_EXCEPTION(DbError, Clear_Template());
        QVERIFY(Database(Program.DefaultsDBPath).hasTable(QStringLiteral("Logo")));
        // With the report database removed, Clear_Report has no file to clear and must throw
        // DbError.
        QFile::remove(Program.ReportDBPath);
        QVERIFY_THROWS_EXCEPTION(DbError, Clear_Report());
        QVERIFY(!QFile::exists(Program.ReportDBPath));   // a missing file is not created

        Program.IMTemplate = QStringLiteral("template_hx");   // names match without regard to case
        Clear_Template();
        // The lower-case name empties the table Template_HX.
        QCOMPARE(Database(Program.DefaultsDBPath).rowCount(QStringLiteral("Template_HX")), 0);
    }
};

QZV_TEST_GUILESS_MAIN(tst_Reset);
#include "tst_reset.moc"
