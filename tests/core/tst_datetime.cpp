// Set Date and Time, with and without the main window, and the main window while a request waits.
#include "core/CardLink.h"
#include "core/ProgramState.h"
#include "core/TelevisionClock.h"
#include "app/frmMain.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

using namespace qzv;

namespace {

const QDateTime FixedClock(QDate(2017, 3, 5), QTime(0, 15, 42));

QString questionText()
{
    QString timeFormat = QLocale::system().timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return QStringLiteral("The TV's Date and Time will be set to your PC's Date and Time!\r\n\r\n\tDATE:  ") +
           QLocale::system().toString(FixedClock.date(), QLocale::ShortFormat) + QStringLiteral("\r\n\tTIME:  ") +
           QLocale::system().toString(FixedClock.time(), timeFormat.trimmed()) +
           QStringLiteral("\r\n\r\nTo disable Guest's access to the TV's Date and Time Menu, perform this operation "
                          "last.\r\n\r\n\t\t\tSet the DATE and TIME?");
}

} // namespace

class tst_DateTime : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void answeredNoSendsNothing()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        frmMain main;
        setLinkClock([] { return FixedClock; });
        test::DialogScript dialogs;
        dialogs.expect(questionText(), MsgAnswer::No, QStringLiteral("DATE & TIME"));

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
        dialogs.expect(questionText(), MsgAnswer::Yes, QStringLiteral("DATE & TIME"));
        main.Progressbar1->setValue(5);

        main.MnuDate_Click();

        QCOMPARE(dialogs.shown().value(0).buttons, MsgButtons::YesNo);
        QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::None);
        QCOMPARE(f.wire(), QStringList{QStringLiteral("FE 0 3 5 7 E1 18 F 15")});
        QVERIFY(!Program.CommError);
        QCOMPARE(Program.Mode, 8);
        QCOMPARE(Program.CmdByte, 0xFE);
        QCOMPARE(main.Progressbar1->value(), 0);
    }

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

        QCOMPARE(f.card.frames().size(), 4);
        QVERIFY(Program.CommError);
    }

    // ---- without a window ----

    void clockCommand_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("silentCard");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("progress");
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
        setLinkClock([] { return FixedClock; });
        Program.CommError = false;
        f.view.value = 5;
        test::DialogScript dialogs;
        dialogs.expect(questionText(), answer, QStringLiteral("DATE & TIME"));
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
        const LinkRequest waiting;

        setTelevisionClock();

        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(f.wire().isEmpty());
        QCOMPARE(f.view.value, 5);
        QVERIFY(f.view.transferEntries.isEmpty());
    }

    void windowGoneDuringAWait_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed by the user") << true;
        QTest::newRow("deleted") << false;
    }

    void windowGoneDuringAWait()
    {
        QFETCH(bool, closed);
        // The window goes at the first turn of the wait, well before the late
        // reply, which no time-out may cut short on a loaded machine.
        LinkTimings timings = test::shortTimings();
        timings.replyTimeoutMs = 5000;
        test::CardFixture f(timings);
        QVERIFY(f.started);
        cardsim::Behaviour late;
        late.delayMs = 300;
        f.card.enqueue(late);
        QPointer<frmMain> main = new frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        test::DialogScript dialogs;
        dialogs.expectAny(MsgAnswer::Yes);
        QTimer::singleShot(0, [&] {
            if (closed)
                main->close();
            else
                delete main;
        });

        main->MnuDate_Click();

        QVERIFY(!Program.CommError);
        QCOMPARE(f.card.frames().size(), 1);
        QTRY_VERIFY(!main);
    }
};

QZV_TEST_MAIN(tst_DateTime);
#include "tst_datetime.moc"
