// The main window frame: document labels, File > New, the About box and the shutdown questions.
#include "core/Database.h"
#include "core/ProgramState.h"
#include "app/frmMain.h"
#include "appliance/frmRXQ.h"
#include "installer/frmInstall.h"
#include "core/frmSplash.h"
#include "tests/support/SaveQuestions.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <memory>

using namespace qzv;

namespace {

// Stands for a step that is not a message box. When shutdownQuestions finds it in a row's list of
// boxes, it scripts a file dialog that returns no file, and it skips the matching entry in the
// answers list, which the rows fill with 0.
const QString SaveDialogCancelled = QStringLiteral("(the Save dialog, cancelled)");

} // namespace

// Each slot builds its own frmMain, and most build a test::TestEnvironment first. Dialog
// expectations go through test::DialogScript, so any box a test did not script fails it.
class tst_MainWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any other slot, so the application exists before the first window is
    // built.
    void initTestCase() { test::initTestApplication(); }

    // Each main window opens centred at the size its finished layout gives it,
    // its title bar on the screen when it is larger than the screen.
    void mainWindowsOpenCentred_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main") << "frmMain";
        QTest::newRow("installer") << "frmInstall";
        QTest::newRow("appliance") << "frmRXQ";
    }
    // The window named by the data row is opened from the main window's menu, and the test then
    // waits until it becomes the active window. Its frame is then measured against the geometry of
    // the screen it sits on.
    void mainWindowsOpenCentred()
    {
        QFETCH(QString, window);
        test::TestEnvironment env;
        test::DialogScript dialogs;
        frmMain main;
        main.show();
        if (window == QLatin1String("frmInstall"))
            main.MnuInstall->trigger();
        else if (window == QLatin1String("frmRXQ"))
            main.MnuRXQ->trigger();
        // Showing and activating a window happen through the event loop, so the comparison is
        // polled. A null active window compares as an empty name, which keeps the retry going
        // instead of dereferencing null.
        QTRY_COMPARE(QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QString(), window);
        QWidget* shown = QApplication::activeWindow();
        const QRect screen = shown->screen()->geometry();
        const QRect frame = shown->frameGeometry();
        // Centred along each side where it fits; its edge on the screen's where it is larger.
        // A few pixels for the frame the platform adds.
        const auto placed = [](int screenStart, int screenLength, int start, int length) {
            // This is the case where the window is larger than the screen along this side, so its
            // start must lie within 4 pixels of the screen's start. Example: a screen from 0 with
            // width 1920 and a window 2000 wide pass for x from -4 to 4.
            if (length > screenLength)
                return std::abs(start - screenStart) <= 4;
            // This is the case where the window fits, so the centres must match to within 4
            // pixels, using integer halves. Example: screen x 0 and width 1920 give a centre of
            // 960. A window 800 wide at x 560 has its centre at 960 and passes; at x 565 it is off
            // by 5 and fails.
            return std::abs((start + length / 2) - (screenStart + screenLength / 2)) <= 4;
        };
        // The failure message prints the frame's size and position and the screen's size, so a
        // wrong placement can be read straight from the log.
        QVERIFY2(placed(screen.x(), screen.width(), frame.x(), frame.width()) &&
                     placed(screen.y(), screen.height(), frame.y(), frame.height()),
                 qPrintable(QStringLiteral("%1 x %2 at %3, %4 on %5 x %6").arg(frame.width()).arg(frame.height())
                                .arg(frame.x()).arg(frame.y()).arg(screen.width()).arg(screen.height())));
        // The installer and appliance windows are separate top-level windows that main does not
        // delete, so the test deletes them. The main window lives on the stack.
        if (shown != &main)
            delete shown;
    }

    // Checks what constructing frmMain alone sets up, without showing it or opening any box.
    void loadBuildsFrame()
    {
        test::TestEnvironment env;
        frmMain main;
        QCOMPARE(main.windowTitle(), QStringLiteral("QZV Channel Map Configuration Utility"));
        QCOMPARE(main.lvwChannelMap->columnCount(), 7);
        QCOMPARE(main.lvwChannelMap->headerItem()->text(0), QStringLiteral("Logical Channel"));
        QCOMPARE(main.lvwChannelMap->headerItem()->text(6), QStringLiteral("Attribute"));
        // Integer division makes the expected width 331 pixels (4970 / 15 = 331.33).
        QCOMPARE(main.lvwChannelMap->columnWidth(5), 4970 / 15);
        QCOMPARE(main.Progressbar1->minimum(), 0);
        QCOMPARE(main.Progressbar1->maximum(), 30);
        QVERIFY(main.CmdSerialize->isHidden());   // factory mode is never on
        QVERIFY(!main.cmdPrint->isEnabled());
        QVERIFY(!main.MnuWrite->isEnabled());
        QVERIFY(!main.MnuTV->isVisible());
        QCOMPARE(main.MnuDate->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
        // Status bar panels are looked up by object name. The name is also the failure message, so
        // a missing panel names itself.
        for (const char* name : {"Settings", "Status", "Data"})
            QVERIFY2(main.StatusBar1->findChild<QLabel*>(QLatin1String(name)), name);
        QVERIFY(main.findChild<QPushButton*>(QStringLiteral("cmdGet_Channel_Map")));
        QCOMPARE(main.Timer2->interval(), 2000);
    }

    // Each row sets Saved, MapPresent and InstallPresent, and gives the title label text expected
    // afterwards along with the enabled state expected of Print, Write and New.
    void checkRmlStatus_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("mapPresent");
        QTest::addColumn<bool>("installPresent");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("newEnabled");
        QTest::newRow("empty saved") << true << false << false << "hotel.rml" << false << false << false;
        // With an unsaved document the title is expected to be empty, even though
        // Program.RMLFileTitle held hotel.rml beforehand.
        QTest::newRow("changed map only") << false << true << false << "" << true << false << true;
        QTest::newRow("map and installer") << true << true << true << "hotel.rml" << true << true << true;
        QTest::newRow("installer only") << true << false << true << "hotel.rml" << false << false << true;
    }

    // Sets Program's flags directly, then calls Check_RML_Status once. Each QTEST compares against
    // the named column of the current row.
    void checkRmlStatus()
    {
        QFETCH(bool, saved);
        QFETCH(bool, mapPresent);
        QFETCH(bool, installPresent);
        test::TestEnvironment env;
        frmMain main;
        Program.Saved = saved;
        Program.MapPresent = mapPresent;
        Program.InstallPresent = installPresent;
        Program.RMLFileTitle = QStringLiteral("hotel.rml");
        // The channel count is the same in every row, so the entries label must read 12 whatever
        // the flags are.
        Program.ChannelCount = 12;
        main.Check_RML_Status();
        QTEST(main.lblRMLFileText->text(), "title");
        // Check_RML_Status also writes the title back into Program. In the unsaved row, both the
        // label and Program.RMLFileTitle end up empty.
        QTEST(Program.RMLFileTitle, "title");
        QCOMPARE(main.lblChannelEntries->text(), QStringLiteral("12"));
        QTEST(main.cmdPrint->isEnabled(), "print");
        QTEST(main.MnuWrite->isEnabled(), "write");
        QTEST(main.MnuNew->isEnabled(), "newEnabled");
    }

    // Check_RML_Status only ever turns Print and Write on. Here both start enabled in a default
    // state with no map, and stay enabled until File > New resets the channel map.
    void checkRmlStatusNeverDisables()
    {
        test::TestEnvironment env;
        frmMain main;
        main.cmdPrint->setEnabled(true);
        main.MnuWrite->setEnabled(true);
        main.Check_RML_Status();
        QVERIFY(main.cmdPrint->isEnabled());
        QVERIFY(main.MnuWrite->isEnabled());
        // Only the channel-map reset disables them, also through File > New.
        main.MnuNew_Click();
        QVERIFY(!main.cmdPrint->isEnabled());
        QVERIFY(!main.MnuWrite->isEnabled());
    }

    // Answered No, the question before New lets the changed document go.
    void newAnsweredNoReplacesChangedDocument()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        // The only box allowed is the document question with this title, and the script answers it
        // No.
        dialogs.expect(test::DocumentQuestion, MsgAnswer::No, QStringLiteral("QZV Configuration File"));
        frmMain main;
        {
            // Scoped so that this connection to the working database is closed before New empties
            // the same file.
            Database work(Program.WorkDBPath);
            work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical) VALUES (3, 9)"));
        }
        // Marks the document as changed and holding one channel, which is the state in which New
        // asks first.
        Program.Saved = false;
        Program.MapPresent = true;
        Program.ChannelCount = 1;
        main.MnuNew_Click();
        QVERIFY(Program.Saved);
        QCOMPARE(main.lblChannelEntries->text(), QStringLiteral("0"));
        QVERIFY(!main.MnuNew->isEnabled());
        // Reopens the working database to count rows, proving that New emptied the Cannel_Map
        // table on disk and not only the list.
        QCOMPARE(Database(Program.WorkDBPath).rowCount(QStringLiteral("Cannel_Map")), 0);
    }

    // The start-up splash and the About box are the same frmSplash. The splash hides
    // SplashDismiss, and the About box shows it.
    void aboutBoxHasOkButtonSplashDoesNot()
    {
        frmSplash* splash = loadSplashWindow();
        QVERIFY(splash->SplashDismiss->isHidden());
        QCOMPARE(splash->lblVersion->text(), QStringLiteral("Version %1.%2.%3")
                                                 .arg(QZV_VERSION_MAJOR).arg(QZV_VERSION_MINOR).arg(QZV_VERSION_PATCH));
        for (QLabel* label : {splash->Label1, splash->lblCompanyProduct, splash->lblVersion, splash->lblCopyright})
            QVERIFY(label->text().size() <= 71);
        splash->close();
        // Closing leads to deletion through the event loop, so the test polls until splashWindow()
        // reports no window.
        QTRY_VERIFY(!splashWindow());

        showAboutBox();
        QVERIFY(splashWindow());
        QVERIFY(splashWindow()->isVisible());
        QVERIFY(!splashWindow()->SplashDismiss->isHidden());
        // Any key that reaches the box closes it. The OK button is checked separately in the next
        // step.
        QTest::keyClick(splashWindow(), Qt::Key_A);   // any key closes it
        QTRY_VERIFY(!splashWindow());

        showAboutBox();
        QTest::mouseClick(splashWindow()->SplashDismiss, Qt::LeftButton);
        QTRY_VERIFY(!splashWindow());
    }

    void aboutBoxComesUpOverItsCallerWithTheFocus()
    {
        test::TestEnvironment env;
        frmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        main.MnuAbout->trigger();

        // The QPointer turns null once the box is deleted, and that is what the final QTRY_VERIFY
        // waits for.
        QPointer<frmSplash> about = splashWindow();
        QVERIFY(about);
        QVERIFY(about->isWindow());
        // The window system keeps a window in front of the one it belongs to.
        QCOMPARE(about->windowHandle()->transientParent(), main.windowHandle());
        QTRY_VERIFY(about->isActiveWindow());
        // The key goes to whichever widget has the focus, not to the box directly. The box closing
        // therefore shows that the focus moved to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);   // where the keys now go
        QTRY_VERIFY(!about);
        QVERIFY(main.isVisible());
    }

    void aboutBoxClosesOnTypedKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("letter") << int(Qt::Key_A) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << false;
        QTest::newRow("Alt alone") << int(Qt::Key_Alt) << false;
        QTest::newRow("arrow") << int(Qt::Key_Left) << false;
    }

    // Letters, Escape and Enter close the box, while a modifier or an arrow key pressed alone
    // leaves it open.
    void aboutBoxClosesOnTypedKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        showAboutBox();
        QVERIFY(splashWindow());
        QTest::keyClick(splashWindow(), Qt::Key(key));
        if (closes) {
            QTRY_VERIFY(!splashWindow());
            return;
        }
        // Runs any pending deferred deletions now, so a box that scheduled its own deletion would
        // already be gone before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(splashWindow());
        QVERIFY(splashWindow()->isVisible());
        // Closes the box through its button, so the next data row starts without one.
        splashWindow()->SplashDismiss->click();
        QTRY_VERIFY(!splashWindow());
    }

    // boxes lists the texts expected in the order they appear, and answers gives, at the same
    // index, the MsgAnswer for each one. keepsRunning says whether the close is refused.
    void shutdownQuestions_data()
    {
        QTest::addColumn<bool>("rxqSaved");
        QTest::addColumn<bool>("rxqHasMap");
        QTest::addColumn<bool>("docSaved");
        QTest::addColumn<QStringList>("boxes");       // expected texts, in order
        QTest::addColumn<QList<int>>("answers");      // MsgAnswer of each
        QTest::addColumn<bool>("keepsRunning");

        const int yes = int(MsgAnswer::Yes), no = int(MsgAnswer::No), cancel = int(MsgAnswer::Cancel),
                  ok = int(MsgAnswer::Ok);
        QTest::newRow("all saved: no question") << true << false << true << QStringList{} << QList<int>{} << false;
        QTest::newRow("document changed, No") << true << false << false << QStringList{test::DocumentQuestion}
                                              << QList<int>{no} << false;
        QTest::newRow("document changed, Cancel")
            << true << false << false << QStringList{test::DocumentQuestion} << QList<int>{cancel} << true;
        // The answer Yes to saving the list meets a list without a map, so a warning with OK
        // follows. The document question never comes, and the program keeps running.
        QTest::newRow("list without map, Yes")
            << false << false << false << QStringList{test::ListQuestion, test::MissingMap} << QList<int>{yes, ok}
            << true;
        // Cancel on the list question ends the shutdown there, so no document question follows.
        QTest::newRow("list Cancel skips document question")
            << false << true << false << QStringList{test::ListQuestion} << QList<int>{cancel} << true;
        QTest::newRow("list No, then document No")
            << false << true << false << QStringList{test::ListQuestion, test::DocumentQuestion} << QList<int>{no, no}
            << false;
        // A list save that did not happen still lets the document question come, and the program runs on.
        QTest::newRow("list Yes, Save cancelled, then document No")
            << false << true << false << QStringList{test::ListQuestion, SaveDialogCancelled, test::DocumentQuestion}
            << QList<int>{yes, 0, no} << true;
        QTest::newRow("list No, document saved") << false << true << true << QStringList{test::ListQuestion}
                                                 << QList<int>{no} << false;
    }

    // Sets the list and document flags, scripts each expected box with its buttons, icon and
    // title, then asks the main window to close.
    void shutdownQuestions()
    {
        QFETCH(bool, rxqSaved);
        QFETCH(bool, rxqHasMap);
        QFETCH(bool, docSaved);
        QFETCH(QStringList, boxes);
        QFETCH(QList<int>, answers);
        QFETCH(bool, keepsRunning);
        test::TestEnvironment env;
        // Held in a unique_ptr, so the window is destroyed at the end whether or not the close
        // went through.
        auto main = std::make_unique<frmMain>();
        main->show();
        Program.RXQListSaved = rxqSaved;
        Program.RXQListHasMap = rxqHasMap;
        Program.Saved = docSaved;
        {
            test::DialogScript dialogs;
            for (int i = 0; i < boxes.size(); ++i) {
                // A cancelled Save dialog is scripted as a file dialog that returns no file, and
                // continue skips building a message box for it.
                if (boxes.at(i) == SaveDialogCancelled) {
                    dialogs.expectFile(std::nullopt);
                    continue;
                }
                // The questions offer Yes, No and Cancel without an icon; the refusal is a warning with OK.
                const bool refusal = boxes.at(i) == test::MissingMap;
                // The title follows from the text: the refusal box, the list question or the
                // document question.
                const QString title = refusal ? QStringLiteral("Missing Channel Map")
                                      : boxes.at(i) == test::ListQuestion ? QStringLiteral("RXQ Configuration File")
                                                                    : QStringLiteral("QZV Configuration File");
                dialogs.expect(boxes.at(i), MsgAnswer(answers.at(i)), title)
                    .withButtons(refusal ? MsgButtons::Ok : MsgButtons::YesNoCancel)
                    .withIcon(refusal ? MsgIcon::Exclamation : MsgIcon::None);
            }
            // close() returns false when the close event is ignored. Rows that keep running expect
            // a refused close, a still visible window and Program.CancelExit set.
            const bool closed = main->close();
            QCOMPARE(!closed, keepsRunning);
            QCOMPARE(main->isVisible(), keepsRunning);
            QCOMPARE(Program.CancelExit, keepsRunning);
            // DialogScript sits in an inner scope, so its check that every scripted box was shown
            // runs while the window still exists.
            QVERIFY(dialogs.verify());
        }
    }
};

QZV_TEST_MAIN(tst_MainWindow);
#include "tst_mainwindow.moc"
