// Start-up: the data files, the start values of the program state and the command line.
#include "core/Database.h"
#include "core/MainView.h"
#include "core/ProgramState.h"
#include "app/Startup.h"
#include "app/frmMain.h"
#include "core/frmSplash.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QTest>

using namespace qzv;

namespace {

// Deletes the main window rather than only closing it, so that frmMain::instance() is null again
// and the next test's Main builds a fresh one; cleanup calls this after every test function.
void closeMainWindow()
{
    // The instance is null when Main refused to start, so there is nothing to delete.
    if (frmMain* main = frmMain::instance()) {
        main->close();
        delete main;
    }
}

} // namespace

class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }
    void cleanup() { closeMainWindow(); }

    void startsWithEmptyDocument()
    {
        test::TestEnvironment env;
        {
            // These connections live in an inner scope, so every file is closed again before Main
            // replaces the working databases.
            Database work(Program.WorkDBPath);   // left over from the previous run
            // One channel row left behind; Main must leave Cannel_Map with no rows, which the
            // label check further down also sees as "0".
            work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical) VALUES (7)"));
            // Tables that no reset touches: only the file copy empties them.
            work.exec(QStringLiteral("INSERT INTO raw (Command, page) VALUES (243, 64)"));
            work.exec(QStringLiteral("UPDATE Aux_Labels SET label = 'OLD', InsVal = 1"));
            // The RXQ database is dirtied as well, with a chassis ID of 0 and a version of 255, to
            // show that its rows are gone after start-up too.
            Database rxq(Program.RXQDBPath);
            rxq.exec(QStringLiteral("INSERT INTO RXQ (ChassisID, HVMNVRAMVer, page) VALUES (0, 255, 64)"));
        }
        Program.RXQIPAddr = QStringLiteral("10.0.0.9");
        test::DialogScript dialogs;
        // Main is given only the program name, so no document is named and start-up must end with
        // the empty document.
        QVERIFY(Main({QStringLiteral("qzv")}));

        frmMain* main = frmMain::instance();
        QVERIFY(main);
        QVERIFY(main->isVisible());
        QVERIFY(!splashWindow());
        // Every data path is resolved inside the test environment's folder, not next to the
        // installed program.
        QCOMPARE(Program.WorkDBPath, env.path(QStringLiteral("dravon.mdb")));
        QCOMPARE(Program.RXQConfigPath, env.path(QStringLiteral("RXQ/config.rxq")));
        QCOMPARE(Program.RXQInputPath, env.path(QStringLiteral("RXQ/input.txt")));
        QCOMPARE(Database(Program.WorkDBPath).rowCount(QStringLiteral("Cannel_Map")), 0);
        QCOMPARE(Database(Program.WorkDBPath).rowCount(QStringLiteral("raw")), 0);
        // quote() makes NULL, text and numbers print differently, so Aux_Labels must match
        // empty.mdb in type as well as in value.
        const QString auxSql = QStringLiteral("SELECT quote(label)||quote(InsVal) FROM Aux_Labels ORDER BY rowid");
        QCOMPARE(test::column(Program.WorkDBPath, auxSql), test::column(Program.EmptyDBPath, auxSql));
        QCOMPARE(Database(Program.RXQDBPath).rowCount(QStringLiteral("RXQ")), 0);
        QCOMPARE(Program.RXQIPAddr, QStringLiteral("10.20.1.120"));
        QVERIFY(Program.RXQListSaved);
        QVERIFY(!Program.RXQListHasMap);
        QVERIFY(Program.Saved);
        QVERIFY(!Program.MapPresent);
        QVERIFY(!Program.InstallPresent);
        QVERIFY(Program.AutoTemp);
        QVERIFY(!Program.AutoTempSuspended);
        QVERIFY(!Program.FactoryMode);
        QCOMPARE(Program.ChassisID, 0);
        QCOMPARE(Program.HVMNVRAMVer, 255);
        QCOMPARE(Program.SelLogical, QStringLiteral("0"));
        QCOMPARE(Program.RMLFileTitle, QString());
        // The second timer is not started for an empty document.
        QVERIFY(!mainView().timer2Active());
        QVERIFY(mainView().panel(QStringLiteral("Settings")).startsWith(QStringLiteral("Settings: COM")));
        QCOMPARE(main->lblChannelEntries->text(), QStringLiteral("0"));
        // A fresh document: closing asks nothing.
        QVERIFY(main->close());
    }

    // Each row names how the start-up is broken and a piece of text that the refusal box must
    // contain.
    void refusesToStartWithoutItsDataFiles_data()
    {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("named");
        QTest::newRow("empty.mdb missing") << "missing empty" << "empty.mdb";
        QTest::newRow("dravon.mdb not replaceable") << "blocked dravon" << "dravon.mdb";
        QTest::newRow("second running copy") << "locked" << "already running";
    }

    void refusesToStartWithoutItsDataFiles()
    {
        QFETCH(QString, breakage);
        QFETCH(QString, named);
        test::TestEnvironment env;
        std::unique_ptr<QLockFile> otherCopy;
        if (breakage == QLatin1String("missing empty")) {
            QFile::remove(env.path(QStringLiteral("empty.mdb")));
        } else if (breakage == QLatin1String("blocked dravon")) {
            QFile::remove(env.path(QStringLiteral("dravon.mdb")));
            // A non-empty folder named dravon.mdb cannot be removed or overwritten by a file copy,
            // so the working database cannot be replaced.
            QDir(env.folder()).mkpath(QStringLiteral("dravon.mdb/held"));
        } else {
            // Holding the lock file plays the part of another running copy; tryLock(0) returns at
            // once instead of waiting.
            otherCopy = std::make_unique<QLockFile>(env.path(QStringLiteral("qzv.lock")));
            QVERIFY(otherCopy->tryLock(0));
        }
        // In the blocked case there is no database file to mark, so the untouched-file check is
        // skipped.
        const bool marked = breakage != QLatin1String("blocked dravon");
        if (marked) {   // the document of the copy that runs, which a replacement would lose
            Database work(Program.WorkDBPath);
            work.exec(QStringLiteral("INSERT INTO raw (Command, page) VALUES (243, 64)"));
        }
        test::DialogScript dialogs;
        // Any one box is answered with Ok; verify() then checks that a box was shown.
        dialogs.expectAny(MsgAnswer::Ok);
        // Main returns false when it refuses to start, and no main window or splash may remain.
        QVERIFY(!Main({QStringLiteral("qzv")}));
        QVERIFY(dialogs.verify());
        QVERIFY2(dialogs.shown().constFirst().text.contains(named), qPrintable(dialogs.shown().constFirst().text));
        QVERIFY(!frmMain::instance());
        QVERIFY(!splashWindow());
        // One row in raw means the working database of the running copy was not replaced by
        // empty.mdb.
        if (marked)   // the working database is untouched
            QCOMPARE(Database(env.path(QStringLiteral("dravon.mdb"))).rowCount(QStringLiteral("raw")), 1);
    }

    void commandLineNamingNoReadableFileGivesEmptyDocument()
    {
        test::TestEnvironment env;
        // The name holds blanks, and no such file is created.
        const QString missing = env.path(QStringLiteral("no such hotel.rml"));
        test::DialogScript dialogs;
        dialogs.expectAny(MsgAnswer::Ok);
        // A file association quotes the path; the arguments arrive split at the blanks.
        QVERIFY(Main({QStringLiteral("qzv"), QStringLiteral("\"") + env.path(QStringLiteral("no")),
                      QStringLiteral("such"), QStringLiteral("hotel.rml\"")}));
        QVERIFY(dialogs.verify());
        const QString text = dialogs.shown().constFirst().text;
        // The box shows the path with native separators, followed directly by a closing quote.
        QVERIFY2(text.contains(QDir::toNativeSeparators(missing) + QLatin1Char('"')), qPrintable(text));
        // An unreadable file does not stop start-up: the empty document is shown, with no title or
        // path set.
        QVERIFY(frmMain::instance()->isVisible());
        QVERIFY(Program.Saved);
        QCOMPARE(Program.RMLFileTitle, QString());
        QCOMPARE(Program.RMLPath, QString());
    }

    void commandLineIsTakenWhole()
    {
        // Only the program name gives an empty command line; further arguments are joined with
        // single blanks, so "a" and "b.rml" become "a b.rml".
        QCOMPARE(commandLineOf({QStringLiteral("qzv")}), QString());
        QCOMPARE(commandLineOf({QStringLiteral("qzv"), QStringLiteral("a"), QStringLiteral("b.rml")}),
                 QStringLiteral("a b.rml"));
    }
};

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
