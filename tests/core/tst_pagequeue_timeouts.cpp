// The page-write queue on its real time-out (slow: about 10 seconds).
#include "core/PageQueue.h"
#include "core/ProgramState.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QTest>

using namespace qzv;

// Uses the real link timings, so the five time-outs take their full length.
class tst_PageQueueTimeouts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // The first row is sent five times, 2 s apart, then the retries message.
    void silentCardOnTheRealTimeout()
    {
        test::CardFixture f(LinkTimings{});
        QVERIFY(f.started);
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("Communications Failure - Retries Exceeded\r\n\tClick OK and Retry Operation"));
        // With no scripted answers, every frame goes unanswered.
        f.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        Program.NewStatusPage = true;
        int page = 64;
        // Two status rows are queued. Only the first is ever sent, five times, because its failure
        // ends the write.
        Build_Raw_Status(page);
        Build_Raw_Status(page);
        Raw_Checksum_Calc();
        QElapsedTimer clock;
        clock.start();

        Send_Raw();

        // Five waits of 2 s each add up to 10 s, allowing 100 ms of timer slack.
        QVERIFY(clock.elapsed() >= 9900);
        QVERIFY(Program.CommError);
        QCOMPARE(f.card.frames().size(), 5);
    }
};

QZV_TEST_GUILESS_MAIN(tst_PageQueueTimeouts);
#include "tst_pagequeue_timeouts.moc"
