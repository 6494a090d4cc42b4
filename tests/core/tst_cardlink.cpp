// Command frames, replies and retransmissions over a real serial port against the simulated card.
#include "core/CardLink.h"
#include "core/PageQueue.h"
#include "core/ProgramState.h"
#include "core/ServicedWait.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qzv;
using cardsim::Behaviour;
using cardsim::Reply;

// Lets Reply be used as a QTest data column.
Q_DECLARE_METATYPE(cardsim::Reply)

namespace {

// Gathers count bytes of the page image starting at base. Elements never written read as 0, as
// they are sent on the wire.
QByteArray imageAt(int base, int count = 32)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(Program.PageImage[std::size_t(base + i)].value_or(0)));
    return bytes;
}

// True when no element in the range was ever written. The defaults cover the whole image.
bool imageEmpty(int base = 0, int count = PageImageSize)
{
    for (int i = base; i < base + count; ++i)
        if (Program.PageImage[std::size_t(i)])
            return false;
    return true;
}

} // namespace

class tst_CardLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void framesOfEachMode_data()
    {
        QTest::addColumn<int>("b1");
        QTest::addColumn<int>("b2");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("learning");
        QTest::addColumn<QDateTime>("clock");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("timeoutSecs");

        const QDateTime none;
        // Mode 1 sends the command byte and a checksum, which for one byte equals the byte itself.
        // b2 is not sent, so 0x55 leaves no trace.
        QTest::newRow("remote access on") << 0xA0 << 0 << 1 << false << none << "A0 A0" << "A0 A0" << 1;
        QTest::newRow("remote access off") << 0xB0 << 0x55 << 1 << false << none << "B0 B0" << "B0 B0" << 1;
        // Mode 2 adds b2: 0x40 is page 64, and the checksum is the low byte of 0xF2 + 0x40 =
        // 0x132.
        QTest::newRow("read page 64") << 0xF2 << 64 << 2 << false << none << "F2 40 32" << "F2 40 32" << 2;
        // Learning raises the time-out to 90 seconds. 0xF0 + 0x10 = 0x100 gives a checksum of 0.
        QTest::newRow("learn") << 0xF0 << 0x10 << 2 << true << none << "F0 10 0" << "F0 10 0" << 90;
        // Mode 8 sends month, day, year high and low, hour and minute, then the checksum. Hour 0
        // goes out as 0x18 (24) and the seconds are dropped. The status panel shows only the first
        // two bytes and the checksum.
        QTest::newRow("clock at 00:15 in 2017")
            << 0xFE << 0 << 8 << false << QDateTime(QDate(2017, 3, 5), QTime(0, 15, 42))
            << "FE 0 3 5 7 E1 18 F 15" << "FE 0 15" << 2;
        // 0x0C 0x1F is 31 December, 0x07E8 is 2024, and 0x0D 0x07 is 13:07. The bytes sum to
        // 0x22C, giving checksum 2C.
        QTest::newRow("clock at 13:07")
            << 0xFE << 0 << 8 << false << QDateTime(QDate(2024, 12, 31), QTime(13, 7))
            << "FE 0 C 1F 7 E8 D 7 2C" << "FE 0 2C" << 2;
        // PageImage holds 1..32 with element 5 never written: sent and counted as 0.
        QTest::newRow("page write 185") << 0xF3 << 185 << 7 << false << none
                                        << "F3 B9 1 2 3 4 5 0 7 8 9 A B C D E F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C "
                                           "1D 1E 1F 20 B6"
                                        << "F3 B9 B6" << 2;
    }

    void framesOfEachMode()
    {
        QFETCH(int, b1);
        QFETCH(int, b2);
        QFETCH(int, mode);
        QFETCH(bool, learning);
        QFETCH(QDateTime, clock);
        QFETCH(QString, wire);
        QFETCH(QString, status);
        QFETCH(int, timeoutSecs);

        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        // Elements 0..31 hold 1..32 except index 5, which stays unset. The page write of 185
        // (0xB9) therefore sends 0 in its place: 0xF3 + 0xB9 plus the data sum 528 - 6 gives
        // 0x3B6, checksum B6.
        for (int i = 0; i < 32; ++i)
            if (i != 5)
                Program.PageImage[std::size_t(i)] = std::uint8_t(i + 1);
        // Only the clock rows inject a clock.
        if (clock.isValid())
            setLinkClock([clock] { return clock; });
        Program.Learning = learning;

        // Returns when the exchange is over, and the results are read from Program and the
        // fixture's view.
        Comm_Send(b1, b2, mode);

        QVERIFY(!Program.CommError);
        // f.wire() lists each frame the card received, one string per transmission.
        QCOMPARE(f.wire(), QStringList{wire});
        QCOMPARE(f.view.history.value(QStringLiteral("Status")).value(0), status);
        QCOMPARE(Program.TimeoutSecs, timeoutSecs);
        // Each exchange leaves the port closed.
        QVERIFY(!commPort().PortOpen());
    }

    // A repeated clock command carries the clock of its own moment.
    void clockFrameRebuiltForEachTransmission()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        QDateTime now(QDate(2024, 12, 31), QTime(23, 59));
        // Every read advances the clock by a minute, so each transmission sees a later time.
        setLinkClock([&now] {
            const QDateTime read = now;
            now = now.addSecs(60);
            return read;
        });
        // The first transmission goes unanswered, which forces a second.
        f.card.enqueue(test::replyWith(Reply::Silent));

        Comm_Send(CardSetClock, 0, 8);

        QVERIFY(!Program.CommError);
        // The second frame carries 1 January 2025 (0x07E9), 00:00, with the hour again as 0x18.
        // The year rolled over between the two transmissions.
        QCOMPARE(f.wire(), (QStringList{QStringLiteral("FE 0 C 1F 7 E8 17 3B 6A"),
                                        QStringLiteral("FE 0 1 1 7 E9 18 0 8")}));
    }

    void replyPlacement_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("base");

        // Channel map pages land at page*32: page 3 at 96, page 57 at 1824.
        QTest::newRow("channel page 3") << "ChannelMap" << 3 << 96;
        QTest::newRow("last channel page") << "ChannelMap" << 57 << 1824;
        // Installer pages count from 58: page 58 lands at 0, and page 61 at (61 - 58)*32 = 96.
        QTest::newRow("installer page 58") << "InstallerMenu" << 58 << 0;
        QTest::newRow("installer page 61") << "InstallerMenu" << 61 << 96;
        // NVRAM version and Learn replies land at 32 whatever the page. Untagged replies and
        // status reads land at 0.
        QTest::newRow("NVRAM version") << "HVMNVRAMVer" << 57 << 32;
        QTest::newRow("learn") << "Learn" << 20 << 32;
        QTest::newRow("no tag, status page") << "" << 64 << 0;
        QTest::newRow("no tag, any page") << "" << 200 << 0;
        QTest::newRow("status read") << "LastPage" << 63 << 0;
    }

    void replyPlacement()
    {
        QFETCH(QString, operation);
        QFETCH(int, page);
        QFETCH(int, base);

        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        f.card.setPage(page, test::countingPage(page));
        Program.Operation = operation;

        Comm_Send(CardReadPage, page, 2);

        QVERIFY(!Program.CommError);
        // The 32 bytes land at base, and the elements just before and after stay unwritten.
        QCOMPARE(imageAt(base), test::countingPage(page));
        if (base > 0)
            QVERIFY(!Program.PageImage[std::size_t(base - 1)]);
        QVERIFY(!Program.PageImage[std::size_t(base + 32)]);
        const QString hex = hexBytes(test::pageReply(page, test::countingPage(page)), QString());
        // FrameHex and the Data panel both hold the reply in hex without separators.
        QCOMPARE(Program.FrameHex, hex);
        QCOMPARE(f.view.panel(QStringLiteral("Data")), hex);
        // The operation tag survives the exchange.
        QCOMPARE(Program.Operation, operation);
        QCOMPARE(f.view.value, 1);   // one step as the wait began
        // The input buffer is drained once the reply is taken.
        QVERIFY(Program.InBuf.isEmpty());
    }

    void replyOutsideImageFailsAtOnce_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("page");
        // 66*32 = 2112. Installer page 57 would give a base of -32.
        QTest::newRow("channel page 66 ends past 2096") << "ChannelMap" << 66;
        QTest::newRow("installer page below 58") << "InstallerMenu" << 57;
    }

    void replyOutsideImageFailsAtOnce()
    {
        QFETCH(QString, operation);
        QFETCH(int, page);
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        Program.Operation = operation;

        Comm_Send(CardReadPage, page, 2);

        QVERIFY(Program.CommError);
        // Only one transmission: a reply outside the image is not retried.
        QCOMPARE(f.card.frames().size(), 1);
        // Nothing is stored, not even part of the page.
        QVERIFY(imageEmpty());
        QVERIFY(!commPort().PortOpen());
    }

    void badRepliesThenGood_data()
    {
        QTest::addColumn<cardsim::Reply>("bad");
        QTest::newRow("checksum") << Reply::BadChecksum;
        QTest::newRow("wrong kind") << Reply::WrongFirstByte;
        QTest::newRow("nack") << Reply::Nack;
    }

    void badRepliesThenGood()
    {
        QFETCH(cardsim::Reply, bad);
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        f.card.setPage(64, test::countingPage(100));
        // The first three replies are bad, and the fourth transmission gets the good one.
        f.card.enqueue(test::replyWith(bad), 3);

        Comm_Send(CardReadPage, 64, 2);

        QVERIFY(!Program.CommError);
        // Four identical frames: each bad reply resends the same request.
        QCOMPARE(f.wire(), QStringList(4, QStringLiteral("F2 40 32")));
        QCOMPARE(imageAt(0), test::countingPage(100));
    }

    void fourBadRepliesEndWithoutBox_data()
    {
        QTest::addColumn<cardsim::Reply>("bad");
        QTest::addColumn<QString>("data");
        QTest::newRow("checksum") << Reply::BadChecksum << "Checksum Error";
        QTest::newRow("wrong kind") << Reply::WrongFirstByte << "Receive Error";
        QTest::newRow("nack") << Reply::Nack << "Receive Error";
    }

    void fourBadRepliesEndWithoutBox()
    {
        QFETCH(cardsim::Reply, bad);
        QFETCH(QString, data);
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;   // no box expected
        // Every reply is bad, so the attempts run out.
        f.card.setDefaultBehaviour(test::replyWith(bad));
        // Progress is set high first so that its reset to 0 can be seen.
        f.view.value = 9;

        Comm_Send(CardReadPage, 64, 2);

        QVERIFY(Program.CommError);
        QCOMPARE(f.card.frames().size(), 4);
        // The Data panel keeps the last error: a checksum error, or a receive error for a wrong
        // first byte or a Nack.
        QCOMPARE(f.view.panel(QStringLiteral("Data")), data);
        QCOMPARE(f.view.value, 0);
        QVERIFY(!commPort().PortOpen());
    }

    // A page read is answered only by a reply carrying that page: a late reply
    // for another page, or a bare Ack, is a bad reply and stores nothing.
    void wrongReplyToAPageRead_data()
    {
        QTest::addColumn<int>("replyPage");
        QTest::addColumn<QByteArray>("replyBytes");
        QTest::addColumn<int>("times");
        QTest::newRow("another page, then the page") << 3 << QByteArray() << 1;
        QTest::newRow("another page four times") << 3 << QByteArray() << 4;
        QTest::newRow("an Ack, then the page") << -1 << QByteArray(1, char(Ack)) << 1;
        QTest::newRow("an Ack four times") << -1 << QByteArray(1, char(Ack)) << 4;
    }

    void wrongReplyToAPageRead()
    {
        QFETCH(int, replyPage);
        QFETCH(QByteArray, replyBytes);
        QFETCH(int, times);
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;   // no box: the failure is the caller's to report
        f.card.setPage(3, test::countingPage(30));
        f.card.setPage(4, test::countingPage(40));
        Behaviour wrong;
        // replyPage 3 answers with page 3's data. With -1, replyBytes is sent instead, here a
        // single Ack.
        wrong.replyPage = replyPage;
        wrong.replyBytes = replyBytes;
        // Only requests for page 4 get the wrong reply, and only the given number of times. Later
        // requests get the real page.
        f.card.enqueueForPage(4, wrong, times);
        Program.Operation = QStringLiteral("ChannelMap");

        Comm_Send(CardReadPage, 4, 2);

        // Four wrong replies use up the attempts. A single wrong reply is followed by the page on
        // the second transmission.
        const bool failed = times == 4;
        QCOMPARE(Program.CommError, failed);
        // The checksum is 0xF2 + 0x04 = 0xF6.
        QCOMPARE(f.wire(), QStringList(failed ? 4 : 2, QStringLiteral("F2 4 F6")));
        QCOMPARE(f.view.history.value(QStringLiteral("Data")).value(0), QStringLiteral("Receive Error"));
        QVERIFY(imageEmpty(3 * 32, 32));   // page 3 never stored
        if (failed) {
            QVERIFY(imageEmpty());
            QCOMPARE(f.view.panel(QStringLiteral("Data")), QStringLiteral("Receive Error"));
        } else {
            QCOMPARE(imageAt(4 * 32), test::countingPage(40));
        }
        QVERIFY(!commPort().PortOpen());
    }

    void silenceEndsWithTimeoutAfterFourTransmissions()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        // Only the time-out box is expected, titled Communication Error and answered with OK.
        dialogs.expect(test::TimeoutText, MsgAnswer::Ok, QStringLiteral("Communication Error"));
        f.card.setDefaultBehaviour(test::replyWith(Reply::Silent));

        Comm_Send(CardRemoteAccessOn, 0, 1);

        QVERIFY(Program.CommError);
        // Silence is retried too: four transmissions, then the box.
        QCOMPARE(f.wire(), QStringList(4, QStringLiteral("A0 A0")));
        QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::Exclamation);
        QCOMPARE(f.view.panel(QStringLiteral("Status")), QString());
        QCOMPARE(f.view.panel(QStringLiteral("Data")), QString());
        // The panel-clearing timer is not left running.
        QVERIFY(!f.view.timer);
        QVERIFY(!commPort().PortOpen());
    }

    void replyTakenAsSoonAsWhole_data()
    {
        QTest::addColumn<QList<int>>("chunks");
        QTest::newRow("one chunk") << QList<int>{};
        QTest::newRow("10, 10 and 15") << QList<int>{10, 10, 15};
        QTest::newRow("byte by byte") << QList<int>(35, 1);
    }

    void replyTakenAsSoonAsWhole()
    {
        QFETCH(QList<int>, chunks);
        LinkTimings timings = test::shortTimings();
        // With both waits long, finishing within 5 seconds shows the reply was taken at its last
        // byte.
        timings.replyTimeoutMs = 10000;
        timings.replyRestMs = 30000;   // a reply that waited for it would blow the test time-out
        test::CardFixture f(timings);
        QVERIFY(f.started);
        test::DialogScript dialogs;
        // Byte by byte uses 35 chunks 2 ms apart, and the three-chunk case uses 40 ms gaps.
        // 10+10+15 = 35, the length of a page reply, and an empty list sends it whole.
        f.card.setChunkGapMs(chunks.size() > 3 ? 2 : 40);
        f.card.setPage(64, test::countingPage(7));
        Behaviour split;
        split.chunks = chunks;
        f.card.enqueue(split);

        QElapsedTimer clock;
        clock.start();
        Comm_Send(CardReadPage, 64, 2);

        // Far below replyRestMs, so the reply was used as soon as it was complete.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!Program.CommError);
        QCOMPARE(f.card.frames().size(), 1);
        QCOMPARE(imageAt(0), test::countingPage(7));
    }

    void shortReply_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("transmissions");
        QTest::addColumn<bool>("commError");
        QTest::addColumn<QString>("data");
        // Used as it is after the wait: the last byte taken as the checksum fails, the request is repeated.
        QTest::newRow("20 bytes, then a good reply") << 20 << 2 << false << "Checksum Error";
        // Too short to hold a checksum: the request ends at once.
        QTest::newRow("2 bytes") << 2 << 1 << true << "";
    }

    void shortReply()
    {
        QFETCH(int, length);
        QFETCH(int, transmissions);
        QFETCH(bool, commError);
        QFETCH(QString, data);
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        f.card.setPage(64, test::countingPage(50));
        Behaviour cut;
        // The reply is cut to its first length bytes.
        cut.replyBytes = test::pageReply(64, test::countingPage(50)).left(length);
        f.card.enqueue(cut);

        Comm_Send(CardReadPage, 64, 2);

        QCOMPARE(Program.CommError, commError);
        QCOMPARE(f.card.frames().size(), transmissions);
        const QStringList shown = f.view.history.value(QStringLiteral("Data"));
        // With 2 bytes nothing reaches the Data panel. With 20, the checksum error appears among
        // its entries.
        QVERIFY2(data.isEmpty() ? shown.isEmpty() : shown.contains(data), qPrintable(shown.join(QLatin1Char('|'))));
        if (!commError)
            QCOMPARE(imageAt(0), test::countingPage(50));
        QVERIFY(!commPort().PortOpen());
    }

    // One byte too many: the data run one further and the last byte, taken as
    // the checksum, does not match; the repeated request gets the page.
    void overlongReplyIsABadReply()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        f.card.setPage(64, test::countingPage(50));
        const QByteArray good = test::pageReply(64, test::countingPage(50));
        Behaviour overlong;
        // The extra byte is the true checksum plus 1, so the byte in the checksum position cannot
        // match.
        overlong.replyBytes = good + char(std::uint8_t(good.back()) + 1);
        f.card.enqueue(overlong);

        Comm_Send(CardReadPage, 64, 2);

        QVERIFY(!Program.CommError);
        QCOMPARE(f.card.frames().size(), 2);
        // The whole overlong reply was shown in hex first, then the checksum error.
        QCOMPARE(f.view.history.value(QStringLiteral("Data")).value(0), hexBytes(overlong.replyBytes, QString()));
        QCOMPARE(f.view.history.value(QStringLiteral("Data")).value(1), QStringLiteral("Checksum Error"));
        QCOMPARE(imageAt(0), test::countingPage(50));
        // The overlong reply, one byte longer, left the true checksum at element 32. The repeated
        // request rewrote only elements 0..31.
        QCOMPARE(Program.PageImage[32], std::optional<std::uint8_t>(good.back()));
    }

    void byteReply()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        Behaviour b;
        // A ByteReply frame carrying one data byte.
        b.replyBytes = test::pageReply(9, QByteArray(1, char(0x42)), ByteReply);
        f.card.enqueue(b);
        Program.Operation = QStringLiteral("ChannelMap");

        Comm_Send(CardReadPage, 9, 2);

        QVERIFY(!Program.CommError);
        // For the channel map it is stored at page*32, like a full page.
        QCOMPARE(Program.PageImage[9 * 32], std::optional<std::uint8_t>(0x42));
        QCOMPARE(Program.FrameHex, QStringLiteral("AB942F6"));
    }

    void ackEmptiesPanelsAtOnce()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        f.view.setPanel(QStringLiteral("Data"), QStringLiteral("old"));

        Comm_Send(CardRemoteAccessOff, 0, 1);

        QVERIFY(!Program.CommError);
        QVERIFY(f.view.timerStarts >= 1);   // started by the receive event, stopped by the Ack
        QVERIFY(!f.view.timer);
        QCOMPARE(f.view.panel(QStringLiteral("Status")), QString());
        QCOMPARE(f.view.panel(QStringLiteral("Data")), QString());
    }

    void timer2EmptiesPanelsAfterAReply()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;

        Comm_Send(CardReadPage, 64, 2);

        QVERIFY(f.view.timer);
        QCOMPARE(f.view.panel(QStringLiteral("Status")), QStringLiteral("F2 40 32"));
        QVERIFY(!f.view.panel(QStringLiteral("Data")).isEmpty());
        // Runs the timer's slot by hand. It stops the timer and empties both panels.
        Timer2_Timer();
        QVERIFY(!f.view.timer);
        QCOMPARE(f.view.panel(QStringLiteral("Status")), QString());
        QCOMPARE(f.view.panel(QStringLiteral("Data")), QString());
    }

    void secondRequestWhileWaitingIsRefused()
    {
        // The second request comes at the first turn of the wait, well before the
        // late reply, which no time-out may cut short on a loaded machine.
        LinkTimings timings = test::shortTimings();
        // Long enough that the 300 ms late reply is awaited even on a loaded machine.
        timings.replyTimeoutMs = 5000;
        test::CardFixture f(timings);
        QVERIFY(f.started);
        test::DialogScript dialogs;
        Behaviour late;
        late.delayMs = 300;
        f.card.enqueue(late);
        bool refusedError = false;
        bool ran = false;
        // Runs from the event loop that the wait services, so Comm_Send is called in the middle of
        // the first exchange. CommError is cleared first so that the flag shows only this call's
        // outcome.
        QTimer::singleShot(0, [&] {
            Program.CommError = false;
            Comm_Send(CardRemoteAccessOn, 0, 1);
            refusedError = Program.CommError;
            ran = true;
        });

        Comm_Send(CardReadPage, 64, 2);

        QVERIFY(ran);
        QVERIFY(refusedError);
        QVERIFY(!Program.CommError);   // the first request's own outcome
        // The refused call sent nothing: only the page read reached the card.
        QCOMPARE(f.wire(), QStringList{QStringLiteral("F2 40 32")});
        // No wait is left running after the outer call returns.
        QVERIFY(!servicedWaitRunning());
    }

    void portThatWillNotOpenSendsNothing()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        const QString missing = f.env.path(QStringLiteral("no-such-port"));
        // Port 1 now names a path that does not exist, so opening it fails.
        test::mapPort(1, missing);
        test::DialogScript dialogs;
        // Cancel on the open-failure box ends the request.
        dialogs.expect(test::openFailureText(1, missing), MsgAnswer::Cancel, QStringLiteral("COM Port Error"));

        Comm_Send(CardReadPage, 64, 2);

        QVERIFY(Program.CommError);
        // No frame reaches the card.
        QVERIFY(f.card.frames().isEmpty());
    }

    void lineErrorClosesThePortAndTheExchangeFails()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        // The card is gone: the retransmission finds the port closed, and so
        // does the closing step, which cannot open it again.
        dialogs.expect(QString(), MsgAnswer::Cancel, QStringLiteral("COM Port Error"));
        QTemporaryDir dir;
        // The card hangs up as soon as the first frame arrives.
        unplugAfterTheFrame(f, dir, 0);

        Comm_Send(CardReadPage, 64, 2);

        QVERIFY(Program.CommError);
        QCOMPARE(f.card.frames().size(), 1);
        // The line error shows in the Status panel.
        QCOMPARE(f.view.panel(QStringLiteral("Status")), QStringLiteral("Status: Unknown error or event"));
        QVERIFY(!commPort().PortOpen());
    }

    // The device vanishes while a request waits: the wait ends at once, not at
    // its time-out, and the request fails as on a time-out.
    void vanishedCardEndsTheWaitAtOnce_data()
    {
        QTest::addColumn<bool>("pageWrite");
        QTest::newRow("learn") << false;
        QTest::newRow("page write") << true;
    }

    void vanishedCardEndsTheWaitAtOnce()
    {
        QFETCH(bool, pageWrite);
        LinkTimings timings = test::shortTimings();
        // Both time-outs are 30 s, so ending within 15 s shows the wait was cut short.
        timings.learnTimeoutMs = 30000;
        timings.queueAckTimeoutMs = 30000;
        test::CardFixture f(timings);
        QVERIFY(f.started);
        test::DialogScript dialogs;
        dialogs.expect(QString(), MsgAnswer::Cancel, QStringLiteral("COM Port Error"));
        QTemporaryDir dir;
        unplugAfterTheFrame(f, dir, 300);
        int page = 64;
        Build_Raw_Status(page);
        Raw_Checksum_Calc();
        Program.Learning = true;
        QElapsedTimer clock;
        clock.start();

        // Each branch waits under one of the two time-outs raised above.
        if (pageWrite)
            Send_Raw();
        else
            Comm_Send(CardLearn, 0x10, 2);

        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(dialogs.verify());
        QVERIFY(Program.CommError);
        QCOMPARE(f.card.frames().size(), 1);
        QCOMPARE(f.view.panel(QStringLiteral("Status")), QStringLiteral("Status: Unknown error or event"));
        QVERIFY(!commPort().PortOpen());
    }

private:
    // The card hangs up delayMs after the next frame. It is reached through a
    // link of our own that goes with it: a freed terminal number may be taken
    // at once by a test running beside this one.
    static void unplugAfterTheFrame(test::CardFixture& f, const QTemporaryDir& dir, int delayMs)
    {
        // The card's device is reached through a symlink inside this test's own temporary folder.
        const QString link = dir.filePath(QStringLiteral("card"));
        QVERIFY(QFile::link(f.card.devicePath(), link));
        test::mapPort(1, link);
        // The first frame removes the link, so reopening port 1 after it fails.
        f.card.setFrameObserver([link](const QByteArray&) { QFile::remove(link); });
        Behaviour unplug;
        // Queued for the next request: the card hangs up delayMs after that frame.
        unplug.hangUp = true;
        unplug.delayMs = delayMs;
        f.card.enqueue(unplug);
    }
};

// Test main without a GUI application.
QZV_TEST_GUILESS_MAIN(tst_CardLink);
#include "tst_cardlink.moc"
