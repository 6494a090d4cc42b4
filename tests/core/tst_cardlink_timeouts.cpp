// The link on its real time-outs and pauses (slow: about 11 seconds). The
// other link tests shorten them; these make sure the real values are in place.
#include "core/CardLink.h"
#include "core/ProgramState.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QTest>

using namespace qzv;

class tst_CardLinkTimeouts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // Four waits of 1 s and three pauses of 1 s.
    void silentCardOnRealTimeouts()
    {
        test::CardFixture f(LinkTimings{});
        QVERIFY(f.started);
        test::DialogScript dialogs;
        dialogs.expect(test::TimeoutText);
        f.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        QElapsedTimer clock;
        clock.start();

        Comm_Send(CardRemoteAccessOn, 0, 1);

        QVERIFY(clock.elapsed() >= 6900);
        QVERIFY(Program.CommError);
        QCOMPARE(f.card.frames().size(), 4);
        QVERIFY(f.view.value >= 4);   // a step per transmission, more per second of waiting
    }

    // A learn waits up to 90 s: an answer after 2.5 s is taken on the first transmission.
    void learnWaitsLonger()
    {
        test::CardFixture f(LinkTimings{});
        QVERIFY(f.started);
        test::DialogScript dialogs;
        cardsim::Behaviour late;
        late.delayMs = 2500;
        f.card.enqueue(late);
        Program.Learning = true;
        Program.Operation = QStringLiteral("Learn");

        Comm_Send(CardLearn, 0x10, 2);

        QVERIFY(!Program.CommError);
        QCOMPARE(Program.TimeoutSecs, 90);
        QCOMPARE(f.card.frames().size(), 1);
        QVERIFY(f.view.value >= 3);   // the bar moved on while it waited
    }

    // The whole page in one chunk is taken without waiting out the 3 s for more.
    void wholeReplyTakenAtOnce()
    {
        test::CardFixture f(LinkTimings{});
        QVERIFY(f.started);
        test::DialogScript dialogs;
        QElapsedTimer clock;
        clock.start();

        Comm_Send(CardReadPage, 64, 2);

        QVERIFY(clock.elapsed() < 2500);
        QVERIFY(!Program.CommError);
    }
};

QZV_TEST_GUILESS_MAIN(tst_CardLinkTimeouts);
#include "tst_cardlink_timeouts.moc"
