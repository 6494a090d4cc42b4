// Set Date and Time from the main window, and the main window going while a request waits.
#include "app/frmMain.h"
#include "core/CardLink.h"
#include "core/ProgramState.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ClockQuestion.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

using namespace qzv;
using test::FixedClock;

// Each test starts a card simulator through test::CardFixture and drives the main window's Date
// and Time entry against it.
class tst_MainWindowDateTime : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // With the question answered No, waitForFrames(1, 100) must come back false, meaning no frame
    // reached the card within 100 ms.
    void answeredNoSendsNothing()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        frmMain main;
        // A fixed clock makes the date and time sent predictable, which is what lets
        // answeredYesSetsTheClock compare the frame text exactly.
        setLinkClock([] { return FixedClock; });
        test::DialogScript dialogs;
        dialogs.expect(test::clockQuestionText(), MsgAnswer::No, QStringLiteral("DATE & TIME"));

        main.MnuDate_Click();

        QVERIFY(!f.card.waitForFrames(1, 100));
    }

    void answeredYesSetsTheClock()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        frmMain main;
        setLinkClock([] { return FixedClock; });
        test::DialogScript dialogs;
        dialogs.expect(test::clockQuestionText(), MsgAnswer::Yes, QStringLiteral("DATE & TIME"));
        main.Progressbar1->setValue(5);

        main.MnuDate_Click();

        // The question offers Yes and No only and shows no icon.
        QCOMPARE(dialogs.shown().value(0).buttons, MsgButtons::YesNo);
        QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::None);
        // Exactly one frame crosses the link, and its text is compared with a fixed string. The
        // comparison only holds because the clock is fixed.
        QCOMPARE(f.wire(), QStringList{QStringLiteral("FE 0 3 5 7 E1 18 F 15")});
        QVERIFY(!Program.CommError);
        QCOMPARE(Program.Mode, 8);
        QCOMPARE(Program.CmdByte, 0xFE);
        // The progress bar is set to 5 beforehand and must be back at 0 once the request ends.
        QCOMPARE(main.Progressbar1->value(), 0);
    }

    // The simulated card never answers. expectAny answers the question Yes, and the only other box
    // allowed is the time-out.
    void noCardShowsOnlyTheTimeout()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        f.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        frmMain main;
        test::DialogScript dialogs;
        dialogs.expectAny(MsgAnswer::Yes);
        dialogs.expect(test::TimeoutText,
                       MsgAnswer::Ok, QStringLiteral("Communication Error"));

        main.MnuDate_Click();

        // The card must have received four frames in all before the request gave up and set
        // CommError.
        QCOMPARE(f.card.frames().size(), 4);
        QVERIFY(Program.CommError);
    }

    void windowGoneDuringAWait_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed by the user") << true;
        QTest::newRow("deleted") << false;
    }

    // The window goes away while MnuDate_Click is waiting for the card, either closed by the user
    // or deleted outright. The wait must return without touching a window that no longer exists.
    void windowGoneDuringAWait()
    {
        QFETCH(bool, closed);
        // The window goes at the first turn of the wait, well before the late
        // reply, which no time-out may cut short on a loaded machine.
        LinkTimings timings = test::shortTimings();
        // 5000 ms is far above the 300 ms reply delay, so the request is still waiting when the
        // window goes, and no time-out ends it first.
        timings.replyTimeoutMs = 5000;
        test::CardFixture f(timings);
        QVERIFY(f.started);
        cardsim::Behaviour late;
        late.delayMs = 300;
        // Only the first frame gets the delayed reply.
        f.card.enqueue(late);
        QPointer<frmMain> main = new frmMain;
        // With WA_DeleteOnClose, the closed row also ends with the window deleted, so both rows
        // finish with the QPointer null.
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        test::DialogScript dialogs;
        dialogs.expectAny(MsgAnswer::Yes);
        // A zero-delay timer fires on the first turn of the event loop, which happens inside
        // MnuDate_Click's wait for the reply.
        QTimer::singleShot(0, [&] {
            if (closed)
                main->close();
            else
                delete main;
        });

        main->MnuDate_Click();

        QVERIFY(!Program.CommError);
        // One frame and no CommError: the late reply ended the request normally, and nothing was
        // sent again.
        QCOMPARE(f.card.frames().size(), 1);
        // Deletion after close goes through the event loop, so the pointer is polled until it is
        // null.
        QTRY_VERIFY(!main);
    }
};

QZV_TEST_MAIN(tst_MainWindowDateTime);
#include "tst_mainwindow_datetime.moc"
