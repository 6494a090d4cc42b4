// The page-write queue: its rows, checksums and the sending loop against the simulated card.
#include "core/CardLink.h"
#include "core/Database.h"
#include "core/PageQueue.h"
#include "core/PageRead.h"
#include "core/ProgramState.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QHash>
#include <QTest>
#include <QTimer>

using namespace qzv;
using cardsim::Behaviour;
using cardsim::Reply;

namespace {

// The exact dialog texts for a row that failed: RetriesText after time-outs, NackText after
// refusals.
const QString RetriesText =
    QStringLiteral("Communications Failure - Retries Exceeded\r\n\tClick OK and Retry Operation");
const QString NackText =
    QStringLiteral("Communications Failure, Received NACK - Operation Aborted\r\n\t\tClick OK and Retry Operation");

// Builds "Data0, Data1, …, Data31", the 32 data column names that both the insert and the select
// use.
QString dataFields()
{
    QStringList fields;
    for (int i = 0; i < 32; ++i)
        fields << QStringLiteral("Data%1").arg(i);
    return fields.join(QStringLiteral(", "));
}

// Queues one write row with command 243 (0xF3, the same command byte writeFrame uses) and the
// given page. The cast through std::uint8_t stores bytes above 127 as 128..255, not as negative
// numbers. The data must be 32 bytes, because the statement has two fixed placeholders plus 32
// more.
void queueRow(int page, const QByteArray& data)
{
    QVariantList values{243, page};
    for (char b : data)
        values << int(std::uint8_t(b));
    Database work(Program.WorkDBPath);
    work.exec(QStringLiteral("INSERT INTO raw (Command, page, %1) VALUES (?, ?%2)")
                  .arg(dataFields(), QStringLiteral(", ?").repeated(32)),
              values);
}

// The page-write frame of a row as the card must receive it.
QByteArray writeFrame(int page, const QByteArray& data) { return test::pageReply(page, data, 0xF3); }

// Reads each queued row as 38 values: command at 0, page at 1, Data0..Data31 at 2..33, checksum at
// 34, then MenuItemZero, ChassisID and HVMNVRAMVer at 35..37.
QList<QVariantList> rawRows()
{
    Database work(Program.WorkDBPath);
    QSqlQuery q = work.exec(QStringLiteral("SELECT Command, page, %1, checksum, MenuItemZero, ChassisID, HVMNVRAMVer "
                                           "FROM raw ORDER BY rowid").arg(dataFields()));
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < 38; ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

} // namespace

class tst_PageQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // source is the first PageImage index the row takes. The status page takes bytes 0..31,
    // whether it stays page 64 or moves to 63 because the card has no new status page. Page 57
    // takes bytes 32..63.
    void statusRow_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("newStatusPage");
        QTest::addColumn<int>("rowPage");
        QTest::addColumn<int>("source");
        QTest::newRow("status page 64") << 64 << true << 64 << 0;
        QTest::newRow("card keeps its status on 63") << 64 << false << 63 << 0;
        QTest::newRow("page 57") << 57 << false << 57 << 32;
    }

    void statusRow()
    {
        QFETCH(int, page);
        QFETCH(bool, newStatusPage);
        QFETCH(int, rowPage);
        QFETCH(int, source);
        test::TestEnvironment env;
        // Fills the image with i + 1 but leaves index source + 3 empty, so Data3 must come back
        // Null. For page 57, Data0 is 33 and Data31 is 64.
        for (int i = 0; i < 64; ++i)
            if (i != source + 3)
                Program.PageImage[std::size_t(i)] = std::uint8_t(i + 1);
        Program.NewStatusPage = newStatusPage;
        Program.MenuItemZero = 4;
        Program.ChassisID = 21;
        Program.HVMNVRAMVer = 6;
        // Empties the queue first, so the single row checked below is the one Build_Raw_Status
        // adds.
        Clear_Raw();

        // page is passed by reference: with NewStatusPage false, 64 comes back as 63 and that page
        // is stored in the row.
        Build_Raw_Status(page);

        QCOMPARE(page, rowPage);
        const QList<QVariantList> rows = rawRows();
        QCOMPARE(rows.size(), 1);
        const QVariantList& row = rows.first();
        QCOMPARE(row.value(0).toInt(), 243);
        QCOMPARE(row.value(1).toInt(), rowPage);
        QCOMPARE(row.value(2).toInt(), source + 1);
        QVERIFY(row.value(2 + 3).isNull());   // never written
        QCOMPARE(row.value(2 + 31).toInt(), source + 32);
        QVERIFY(row.value(34).isNull());      // checksum comes later
        // The three trailing columns copy MenuItemZero, ChassisID and HVMNVRAMVer from the program
        // state.
        QCOMPARE(row.mid(35), (QVariantList{4, 21, 6}));
    }

    void checksums()
    {
        test::TestEnvironment env;
        queueRow(64, QByteArray(32, 0));
        // Every byte of the image is left without a value, so the status row below holds only
        // Nulls.
        Program.PageImage = {};
        int page = 57;
        Build_Raw_Status(page);   // every data field without a value
        queueRow(3, test::countingPage(250));

        // Each checksum is worked out over the command, the page and the data that are present,
        // kept to one byte. The all-zero row gives (243 + 64) & 255 = 51, and the all-Null row
        // gives (243 + 57) & 255 = 44.
        Raw_Checksum_Calc();

        const QList<QVariantList> rows = rawRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].value(34).toInt(), 51);          // 243 + 64, And 255
        QCOMPARE(rows[1].value(34).toInt(), (243 + 57) & 0xFF);
        // The stored checksum must equal the last byte of the frame the card receives.
        QCOMPARE(rows[2].value(34).toInt(), std::uint8_t(writeFrame(3, test::countingPage(250)).back()));

        Clear_Raw();
        QVERIFY(rawRows().isEmpty());
    }

    // Each page gets different counting data, so a frame sent for the wrong page would show. The
    // card must receive the three frames in queue order, and the port must be closed afterwards.
    void acknowledgedQueue()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        const QList<int> pages{0, 1, 64};
        QList<QByteArray> expected;
        for (int page : pages) {
            queueRow(page, test::countingPage(page * 3));
            expected << writeFrame(page, test::countingPage(page * 3));
        }
        Raw_Checksum_Calc();

        Send_Raw();

        QVERIFY(!Program.CommError);
        QCOMPARE(f.card.frames(), expected);
        for (int page : pages)
            QCOMPARE(f.card.page(page), test::countingPage(page * 3));
        QCOMPARE(f.view.panel(QStringLiteral("Status")), QStringLiteral("Success"));
        QCOMPARE(f.view.panel(QStringLiteral("Data")), QStringLiteral("6"));
        // The first entry of the Status history is the hex of the first frame, with bytes
        // separated by spaces.
        QCOMPARE(f.view.history.value(QStringLiteral("Status")).value(0), hexBytes(expected[0], QStringLiteral(" ")));
        QCOMPARE(f.view.value, 3);
        QVERIFY(!commPort().PortOpen());
    }

    // Send_Raw does not clear CommError when it succeeds, so a caller that wants a clean result
    // must reset it first.
    void successLeavesCommErrorAsItWas()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        queueRow(5, test::countingPage(0));
        Raw_Checksum_Calc();
        Program.CommError = true;

        Send_Raw();

        QVERIFY(Program.CommError);
        QCOMPARE(f.card.frames().size(), 1);
    }

    // The first row draws four Nacks and then an Ack on its fifth frame. The second row's four
    // Nacks are followed by the card's default answer, so each row is sent five times, ten frames
    // in all.
    void fourNacksThenAckStartsTheNextRowAfresh()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        queueRow(10, test::countingPage(1));
        queueRow(11, test::countingPage(2));
        Raw_Checksum_Calc();
        // Both rows draw four Nacks: the second would hit the limit if the counts ran on.
        f.card.enqueue(test::replyWith(Reply::Nack), 4);
        f.card.enqueue(Behaviour{});
        f.card.enqueue(test::replyWith(Reply::Nack), 4);

        Send_Raw();

        QVERIFY(!Program.CommError);
        const QList<QByteArray> frames = f.card.frames();
        QCOMPARE(frames.size(), 10);
        QCOMPARE(frames.mid(0, 5), QList<QByteArray>(5, writeFrame(10, test::countingPage(1))));
        QCOMPARE(frames.mid(5), QList<QByteArray>(5, writeFrame(11, test::countingPage(2))));
        QCOMPARE(f.card.page(11), test::countingPage(2));
    }

    // In these rows, five Nacks give NackText, while any time-out among the five transmissions
    // gives RetriesText, even when the last answers were Nacks.
    void failedRow_data()
    {
        QTest::addColumn<QList<int>>("replies");   // Reply values, one per transmission
        QTest::addColumn<QString>("message");
        const int nack = int(Reply::Nack);
        const int silent = int(Reply::Silent);
        QTest::newRow("five nacks") << QList<int>(5, nack) << NackText;
        QTest::newRow("silent card") << QList<int>(5, silent) << RetriesText;
        QTest::newRow("time-outs and nacks") << QList<int>{silent, nack, silent, nack, nack} << RetriesText;
    }

    // The first row fails, so the second is never sent: the card sees only page 0's frame, five
    // times, and the message box shows no icon.
    void failedRow()
    {
        QFETCH(QList<int>, replies);
        QFETCH(QString, message);
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        dialogs.expect(message, MsgAnswer::Ok, QStringLiteral("QZV"));
        queueRow(0, test::countingPage(9));
        queueRow(1, test::countingPage(8));
        Raw_Checksum_Calc();
        for (int reply : replies)
            f.card.enqueue(test::replyWith(Reply(reply)));

        Send_Raw();

        QVERIFY(Program.CommError);
        QCOMPARE(f.card.frames(), QList<QByteArray>(5, writeFrame(0, test::countingPage(9))));
        QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::None);
        QVERIFY(!commPort().PortOpen());
    }

    // The card answers every frame it receives: an answer that comes after the
    // time-out and the answer to the repeated frame both arrive, and neither may
    // be taken for a later frame's. On the real Ack time-out, page 0's first
    // answer comes 2.5 s late; a refused page must still end the write.
    void lateAnswerIsMatchedToItsTransmission_data()
    {
        QTest::addColumn<int>("late");         // Reply to page 0's first frame
        QTest::addColumn<int>("refusedPage");  // Nacked five times; -1: none
        QTest::newRow("late Ack, status page refused") << int(Reply::Normal) << 64;
        QTest::newRow("late Ack, page 4 refused") << int(Reply::Normal) << 4;
        QTest::newRow("late Nack, status page refused") << int(Reply::Nack) << 64;
        QTest::newRow("late Ack, all accepted") << int(Reply::Normal) << -1;
    }

    // The expected frames are page 0 twice (the late first answer forces a repeat), then each page
    // once until the refused page, which is sent five times and ends the write. For page 4 that is
    // 2 + 3 + 5 = 10 frames, and page 64 keeps its earlier contents.
    void lateAnswerIsMatchedToItsTransmission()
    {
        QFETCH(int, late);
        QFETCH(int, refusedPage);
        // Default LinkTimings gives the real time-outs. Pacing makes the card answer at the speed
        // of a real line.
        test::CardFixture f(LinkTimings{});
        QVERIFY(f.started);
        f.card.setPaced(true);
        test::DialogScript dialogs;
        if (refusedPage >= 0)
            dialogs.expect(NackText, MsgAnswer::Ok, QStringLiteral("QZV"));
        const QList<int> pages{0, 1, 2, 3, 4, 64};
        QHash<int, QByteArray> before;
        for (int page : pages) {
            before[page] = f.card.page(page);
            queueRow(page, test::countingPage(page + 7));
        }
        Raw_Checksum_Calc();
        Behaviour lateAnswer = test::replyWith(Reply(late));
        lateAnswer.delayMs = 2500;
        lateAnswer.holdUntilNextFrame = true;   // out only once the repeat is in, however slow the machine
        // The late answer is tied to page 0, so it cannot be used up by another page's frame.
        f.card.enqueueForPage(0, lateAnswer);
        if (refusedPage >= 0)
            f.card.enqueueForPage(refusedPage, test::replyWith(Reply::Nack), 5);

        Send_Raw();

        // verify() confirms that the expected Nack message appeared, or that no box appeared when
        // every page was accepted.
        QVERIFY(dialogs.verify());
        QCOMPARE(Program.CommError, refusedPage >= 0);
        QList<QByteArray> expected{writeFrame(0, test::countingPage(7))};
        bool refused = false;
        for (int page : pages) {
            if (refused)
                break;
            refused = page == refusedPage;
            expected << QList<QByteArray>(refused ? 5 : 1, writeFrame(page, test::countingPage(page + 7)));
            QCOMPARE(f.card.page(page), refused ? before[page] : test::countingPage(page + 7));
        }
        QCOMPARE(f.card.frames(), expected);
        QVERIFY(!commPort().PortOpen());
    }

    // The first answer is a lone 0x42 with no Ack, so that transmission times out. In the second,
    // 0x42 0x00 comes before 0x06, the ASCII ACK, and the row counts as accepted after two frames.
    void otherBytesAreIgnored()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        queueRow(2, test::countingPage(4));
        Raw_Checksum_Calc();
        Behaviour noiseThenAck;
        noiseThenAck.replyBytes = QByteArray("\x42\x00\x06", 3);
        Behaviour noise;
        noise.replyBytes = QByteArray("\x42", 1);
        f.card.enqueue(noise);          // times out
        f.card.enqueue(noiseThenAck);   // the Ack behind the noise counts

        Send_Raw();

        QVERIFY(!Program.CommError);
        QCOMPARE(f.card.frames().size(), 2);
    }

    void portThatWillNotOpenSendsNothing()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        // COM1 now points at a path that does not exist. The port error box is answered Cancel, so
        // nothing is sent and CommError is set.
        test::mapPort(1, f.env.path(QStringLiteral("no-such-port")));
        test::DialogScript dialogs;
        dialogs.expect(QString(), MsgAnswer::Cancel, QStringLiteral("COM Port Error"));
        queueRow(2, test::countingPage(4));
        Raw_Checksum_Calc();

        Send_Raw();

        QVERIFY(Program.CommError);
        QVERIFY(f.card.frames().isEmpty());
    }

    void refusedWhileARequestWaits()
    {
        // The queue is started at the first turn of the wait, well before the
        // late reply, which no time-out may cut short on a loaded machine.
        LinkTimings timings = test::shortTimings();
        timings.modeOneTimeoutMs = 5000;
        test::CardFixture f(timings);
        QVERIFY(f.started);
        test::DialogScript dialogs;
        queueRow(2, test::countingPage(4));
        Raw_Checksum_Calc();
        Behaviour late;
        late.delayMs = 300;
        // The card waits 300 ms before answering the remote-access request, so the single-shot
        // timer fires while Comm_Send is still waiting.
        f.card.enqueue(late);
        bool refusedError = false;
        // Runs inside Comm_Send's wait. Send_Raw must refuse at once, and its CommError is saved
        // here before Comm_Send finishes and sets its own result.
        QTimer::singleShot(0, [&] {
            Send_Raw();
            refusedError = Program.CommError;
        });

        Comm_Send(CardRemoteAccessOn, 0, 1);

        QVERIFY(refusedError);
        QVERIFY(!Program.CommError);
        // Only the remote-access request reaches the wire; the refused queue sent nothing.
        QCOMPARE(f.wire(), QStringList{QStringLiteral("A0 A0")});
    }

    void statusRowOfAnOlderCardGoesToPage63()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        f.card.makeOlderCard();
        Program.Operation = QStringLiteral("LastPage");
        int page = 64;
        // On an older card the read falls back to page 63 and clears NewStatusPage, so
        // Build_Raw_Status below must pick page 63.
        Read_Page(page);
        QVERIFY(!Program.CommError);
        Program.PageImage[29] = 7;   // the writer's change to the status page
        Clear_Raw();
        page = 64;
        Build_Raw_Status(page);
        QCOMPARE(page, 63);
        Raw_Checksum_Calc();
        // Drops the read frames, so the count below covers only what Send_Raw writes.
        f.card.clearFrames();

        Send_Raw();

        QVERIFY(!Program.CommError);
        QCOMPARE(f.card.frames().size(), 1);
        // 0x3F is page 63: the status row goes to the page the older card uses. Byte 26 comes from
        // the read image and is written back as it was.
        QCOMPARE(f.card.frames().first().left(2), QByteArray("\xF3\x3F", 2));
        QCOMPARE(std::uint8_t(f.card.page(63).at(29)), std::uint8_t(7));
        QCOMPARE(std::uint8_t(f.card.page(63).at(26)), std::uint8_t(255));
    }
};

QZV_TEST_GUILESS_MAIN(tst_PageQueue);
#include "tst_pagequeue.moc"
