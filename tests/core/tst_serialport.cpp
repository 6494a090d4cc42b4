// The port setting, opening and closing the port, the receive event and the pause.
#include "core/MSComm1.h"
#include "core/Pause.h"
#include "core/ProgramState.h"
#include "core/SerialPort.h"
#include "tests/support/CardFixture.h"
#include "tests/support/RecordingMainView.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QSettings>
#include <QTest>
#include <QTimer>

using namespace qzv;

class tst_SerialPort : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void portSetting_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("panel");
        // With no stored key, the port set before the load, COM1, is kept.
        QTest::newRow("no key") << QVariant() << "Settings: COM1 9600,n,8,1";
        QTest::newRow("3") << QVariant(QStringLiteral("3")) << "Settings: COM3 9600,n,8,1";
        // Leading blanks are skipped and the number in front of other text is used, so " 7 (USB)"
        // gives COM7.
        QTest::newRow("leading number") << QVariant(QStringLiteral(" 7 (USB)")) << "Settings: COM7 9600,n,8,1";
        // Halves round to the even neighbour: 2.5 gives COM2 and 3.5 gives COM4.
        QTest::newRow("half to even, down") << QVariant(QStringLiteral("2.5")) << "Settings: COM2 9600,n,8,1";
        QTest::newRow("half to even, up") << QVariant(QStringLiteral("3.5")) << "Settings: COM4 9600,n,8,1";
        QTest::newRow("not a number keeps COM1") << QVariant(QStringLiteral("abc")) << "Settings: COM1 9600,n,8,1";
        // 99 is rejected like a non-number, and COM1 stays.
        QTest::newRow("out of range keeps COM1") << QVariant(QStringLiteral("99")) << "Settings: COM1 9600,n,8,1";
    }

    void portSetting()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, panel);
        test::TestEnvironment env;
        test::RecordingMainView view;
        setMainView(&view);
        // Port 1 is set first, so the rows that keep COM1 show a value that was left alone rather
        // than one that was loaded.
        commPort().setCommPort(1);
        // Only rows with a stored value write the key. QSettings without arguments uses the
        // application's organization and name.
        if (stored.isValid())
            QSettings().setValue(QStringLiteral("Properties/CommPort"), stored);

        Load_Port_Setting();

        setMainView(nullptr);
        QCOMPARE(view.panel(QStringLiteral("Settings")), panel);
    }

    void portNumberToDevice()
    {
        test::TestEnvironment env;
        // Without a mapping, COM n becomes /dev/ttyS(n-1): 1 gives ttyS0 and 4 gives ttyS3.
        QCOMPARE(commPort().devicePath(1), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(commPort().devicePath(4), QStringLiteral("/dev/ttyS3"));
        // A mapped port takes its mapped device instead.
        test::mapPort(4, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(commPort().devicePath(4), QStringLiteral("/dev/ttyUSB0"));
    }

    void closeOnAClosedPortOpensAndClosesIt()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::mapPort(3, f.card.devicePath());
        test::mapPort(1, f.env.path(QStringLiteral("no-such-port")));   // a fall-back to COM1 would show a box
        test::DialogScript dialogs;

        // "Close" on a closed port selects port 3 and returns true; the port ends up closed.
        QVERIFY(Open_Port(QStringLiteral("Close"), 3));

        QCOMPARE(commPort().CommPort(), 3);
        QVERIFY(!commPort().PortOpen());
    }

    void portThatWillNotOpen_data()
    {
        QTest::addColumn<QList<int>>("answers");   // MsgAnswer values, one per box
        QTest::newRow("cancel") << QList<int>{int(MsgAnswer::Cancel)};
        QTest::newRow("retry, then cancel") << QList<int>{int(MsgAnswer::Retry), int(MsgAnswer::Cancel)};
    }

    // A port that cannot be opened shows a Retry/Cancel box with no icon. Each Retry tries again
    // and shows the box again, Cancel makes Open_Port return false, and the port number stays 1.
    void portThatWillNotOpen()
    {
        QFETCH(QList<int>, answers);
        test::TestEnvironment env;
        const QString missing = env.path(QStringLiteral("no-such-port"));
        test::mapPort(3, missing);
        commPort().setCommPort(1);
        test::DialogScript dialogs;
        // One expected box per answer, each with the text from openFailureText for port 3 and the
        // missing device.
        for (int answer : answers)
            dialogs.expect(test::openFailureText(3, missing), MsgAnswer(answer), QStringLiteral("COM Port Error"));

        QVERIFY(!Open_Port(QStringLiteral("Close"), 3));

        QCOMPARE(dialogs.shown().size(), answers.size());
        QCOMPARE(dialogs.shown().value(0).buttons, MsgButtons::RetryCancel);
        QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::None);
        QCOMPARE(commPort().CommPort(), 1);
        QVERIFY(!commPort().PortOpen());
    }

    void portHeldByAnotherProgramSaysSo()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        // A second QSerialPort holds the simulated device open before Open_Port tries it.
        QSerialPort other(f.card.devicePath());
        QVERIFY(other.open(QIODevice::ReadWrite));
        test::DialogScript dialogs;
        // expectAny accepts one box of any text and answers Cancel.
        dialogs.expectAny(MsgAnswer::Cancel);

        QVERIFY(!Open_Port(QStringLiteral("Open"), 0));

        QVERIFY(dialogs.verify());
        const QString text = dialogs.shown().value(0).text;
        // section(separator, 2) returns everything from the third "\r\n"-separated part on: the
        // line that names the device.
        const QString line = text.section(QStringLiteral("\r\n"), 2);
        QVERIFY2(line.startsWith(QStringLiteral("Device %1: ").arg(f.card.devicePath())), qPrintable(text));
        QVERIFY2(line.contains(QStringLiteral("lock")), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("group")), qPrintable(line));   // the user may use the device
    }

    void deniedDeviceNamesTheGroupToJoin()
    {
        // With a group name, the line adds the hint to join that group and log in again.
        QCOMPARE(openFailureLine(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("Permission denied"),
                                 QStringLiteral("dialout")),
                 QStringLiteral("Device /dev/ttyUSB0: Permission denied. Join the group \"dialout\" that owns it "
                                "(sudo usermod -aG dialout $USER), then log in again."));
        // Without a group, the line ends with a full stop after the error text.
        QCOMPARE(openFailureLine(QStringLiteral("/dev/ttyACM0"), QStringLiteral("No such file or directory")),
                 QStringLiteral("Device /dev/ttyACM0: No such file or directory."));
    }

    void openOnAnOpenPortChangesNothing()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        QVERIFY(Open_Port(QStringLiteral("Open"), 0));
        QVERIFY(commPort().PortOpen());

        // An "Open" with port 5 on an open port returns true, keeps the port open and leaves it at
        // 1.
        QVERIFY(Open_Port(QStringLiteral("Open"), 5));

        QVERIFY(commPort().PortOpen());
        QCOMPARE(commPort().CommPort(), 1);
        QVERIFY(Open_Port(QStringLiteral("Close"), 0));
        QVERIFY(!commPort().PortOpen());
    }

    void chunksAreAppended()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        cardsim::Behaviour split;
        // The reply arrives as 10 bytes, then 25 bytes 50 ms later, 35 in all.
        split.chunks = {10, 25};
        f.card.enqueue(split);
        f.card.setChunkGapMs(50);
        QVERIFY(Open_Port(QStringLiteral("Open"), 0));

        QVERIFY(commPort().Output(QByteArray("\xF2\x40\x32", 3)));

        // Nobody consumes the chunks: the second must not replace the first.
        QTRY_COMPARE_WITH_TIMEOUT(Program.InBuf.size(), 35, 3000);
        QCOMPARE(Program.InBuf.left(2), QByteArray("\xAF\x40", 2));
        QVERIFY(Program.Received);
        // Received data also starts the status timer in the view.
        QVERIFY(f.view.timer);
        Open_Port(QStringLiteral("Close"), 0);
    }

    void lineEvents_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("closes");
        // In these rows, codes of 1000 and above close the port and leave the timer off, including
        // the code missing from the table. The lower codes only set the status text, and code 1
        // sets none.
        QTest::newRow("framing error") << 1004 << "Status: Framing Error" << true;
        QTest::newRow("break") << 1001 << "Status: Break Received" << true;
        QTest::newRow("code not in the table") << 1005 << "Status: Unknown error or event" << true;
        QTest::newRow("CTS change") << 3 << "Status: Change in CTS Detected" << false;
        QTest::newRow("end of file") << 7 << "Status: End of File Detected" << false;
        QTest::newRow("send event") << 1 << "" << false;
    }

    void lineEvents()
    {
        QFETCH(int, code);
        QFETCH(QString, status);
        QFETCH(bool, closes);
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        QVERIFY(Open_Port(QStringLiteral("Open"), 0));

        // raiseEvent delivers the code to the same handler that serial events go through.
        commPort().raiseEvent(code);

        QCOMPARE(f.view.panel(QStringLiteral("Status")), status);
        QCOMPARE(commPort().PortOpen(), !closes);
        QCOMPARE(f.view.timer, !closes);   // an error skips the timer
        Open_Port(QStringLiteral("Close"), 0);
    }

    void vanishedLineClosesThePort()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        cardsim::Behaviour unplug;
        // hangUp makes the simulated line vanish on the next request; the port must then close on
        // its own and report an unknown event.
        unplug.hangUp = true;
        f.card.enqueue(unplug);
        QVERIFY(Open_Port(QStringLiteral("Open"), 0));

        QVERIFY(commPort().Output(QByteArray("\xF2\x40\x32", 3)));

        QTRY_VERIFY(!commPort().PortOpen());
        QCOMPARE(f.view.panel(QStringLiteral("Status")), QStringLiteral("Status: Unknown error or event"));
    }

    // Closing the last window quits the application while a request may wait:
    // nested loops then return at once, and the wait must not spin on them.
    void waitSleepsOnWhileTheApplicationQuits()
    {
        test::TestEnvironment env;
        int looks = 0;
        qint64 waited = 0;
        bool result = true;
        // The wait runs inside the event loop that exec starts below; quit fires 50 ms into it.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(50, [] { QCoreApplication::quit(); });
            QElapsedTimer clock;
            clock.start();
            // The condition is never true (looks only grows), so waitForComm must run for the full
            // 600 ms and return false; looks counts how often it was checked.
            result = waitForComm([&] { return ++looks < 0; }, 600);
            waited = clock.elapsed();
        });

        QCoreApplication::exec();

        QVERIFY(!result);
        QVERIFY(waited >= 600);          // the wait ran to its deadline
        // Fewer than 100 checks in 600 ms show that the wait slept between checks after quit
        // instead of polling without pause.
        QVERIFY2(looks < 100, qPrintable(QString::number(looks)));
    }

    void pauseLetsNothingRun()
    {
        bool ran = false;
        // A zero-delay timer queued before the pause.
        QTimer::singleShot(0, [&] { ran = true; });
        QElapsedTimer clock;
        clock.start();

        // Pause(0.2) blocks for 0.2 seconds.
        Pause(0.2);

        QVERIFY(clock.elapsed() >= 200);
        // The queued timer did not run during those 200 ms, so Pause processed no events.
        QVERIFY(!ran);
        // QTRY_VERIFY runs the event loop, and only then does the timer fire.
        QTRY_VERIFY(ran);
    }
};

QZV_TEST_GUILESS_MAIN(tst_SerialPort);
#include "tst_serialport.moc"
