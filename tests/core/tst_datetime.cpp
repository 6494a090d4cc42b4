// Set Date and Time without the main window: the question, the clock command, and the refusal while a request waits.
#include "core/CardLink.h"
#include "core/ProgramState.h"
#include "core/TelevisionClock.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ClockQuestion.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;
using test::FixedClock;

class tst_DateTime : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // Each row gives the answer to the clock question, whether the card stays silent, how many
    // frames are expected on the wire, and the progress value expected afterwards.
    void clockCommand_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("silentCard");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("progress");
        // No sends nothing and leaves progress at 5; Yes sends one frame; with a silent card the
        // frame is sent 4 times and the timeout dialog follows.
        QTest::newRow("No") << MsgAnswer::No << false << 0 << 5;
        QTest::newRow("Yes") << MsgAnswer::Yes << false << 1 << 0;
        QTest::newRow("Yes, no card") << MsgAnswer::Yes << true << 4 << 0;
    }

    void clockCommand()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, silentCard);
        QFETCH(int, frames);
        QFETCH(int, progress);
        test::CardFixture f;
        QVERIFY(f.started);
        if (silentCard)
            f.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        // A fixed clock makes the clock frame's bytes fixed, so every expected frame is the same
        // text.
        setLinkClock([] { return FixedClock; });
        Program.CommError = false;
        // Progress starts at 5 so the test can tell whether the command reset it to 0 or left it
        // alone.
        f.view.value = 5;
        test::DialogScript dialogs;
        dialogs.expect(test::clockQuestionText(), answer, QStringLiteral("DATE & TIME"));
        if (silentCard)
            dialogs.expect(test::TimeoutText, MsgAnswer::Ok, QStringLiteral("Communication Error"));

        setTelevisionClock();

        QVERIFY(dialogs.verify());
        QCOMPARE(f.wire(), QStringList(frames, QStringLiteral("FE 0 3 5 7 E1 18 F 15")));
        QCOMPARE(Program.CommError, silentCard);
        QCOMPARE(f.view.value, progress);
        // The question and the send lie within one transfer.
        QCOMPARE(f.view.transferEntries, (QList<bool>{false, true}));
    }

    void clockRefusedWhileARequestWaits()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        f.view.value = 5;
        test::DialogScript dialogs;
        // A LinkRequest kept alive in this scope stands for a request still in progress, so
        // setTelevisionClock must show no dialog, send nothing, leave progress at 5 and enter no
        // transfer.
        const LinkRequest waiting;

        setTelevisionClock();

        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(f.wire().isEmpty());
        QCOMPARE(f.view.value, 5);
        QVERIFY(f.view.transferEntries.isEmpty());
    }
};

QZV_TEST_MAIN(tst_DateTime);
#include "tst_datetime.moc"
