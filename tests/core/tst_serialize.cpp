// The serial-number block, its transfers and its window, against the simulated card.
#include "core/CardPages.h"
#include "core/ProgramState.h"
#include "core/SerialNumber.h"
#include "core/TransferGuard.h"
#include "core/frmSerialize.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace qzv;

using Bytes = QList<int>;

namespace {

// Text of the box shown when the card does not offer the serial-number function; the page-64 rows
// and tests expect it.
const QString Refused = QStringLiteral("Invalid Operation - Hardware does Not support function");
// Text of the box shown when an entry's leading-digit value is not above zero.
const QString InvalidEntry = QStringLiteral("Please enter a valid Serial Number");

// Widens each block byte to an int so that a block compares with a Bytes literal.
Bytes toBytes(const SerialNumberBlock& block) { return Bytes(block.begin(), block.end()); }

// The cast to std::uint8_t keeps bytes above 127 positive, so 0xFF becomes 255 rather than -1.
Bytes toBytes(const QByteArray& bytes)
{
    Bytes list;
    for (char b : bytes)
        list << std::uint8_t(b);
    return list;
}

// Builds a 32-byte page filled with 0x5A and writes the block at SerialNumberOffset. Every byte
// outside the block keeps the filler, and the block must fit within the 32 bytes.
QByteArray blockPage(const Bytes& block)
{
    QByteArray page(32, char(0x5A));
    for (int i = 0; i < block.size(); ++i)
        page[SerialNumberOffset + i] = char(block[i]);
    return page;
}

// Returns the label texts in the order they are listed.
QStringList labels(std::initializer_list<const QLabel*> list)
{
    QStringList texts;
    for (const QLabel* label : list)
        texts << label->text();
    return texts;
}

// A card that takes the serial number and answers every request a little late.
void makeSlowOlderCard(cardsim::CardSimulator& card)
{
    // The older card is the kind the status check accepts, the page-63 row of statusCheck. A 60 ms
    // delay on every reply keeps a transfer running long enough for the 10 ms sampler and the 20
    // ms close timer below to fire during it.
    card.makeOlderCard();
    cardsim::Behaviour slow;
    slow.delayMs = 60;
    card.setDefaultBehaviour(slow);
}

// currentValue reads the labels that show a block read from the card. echo reads the labels that
// mirror the entry field as it is typed.
QStringList currentValue(const frmSerialize& w) { return labels({w.Year, w.Week, w.Day, w.Unit}); }
QStringList echo(const frmSerialize& w) { return labels({w.Wyear, w.Wweek, w.Wday, w.Wunit}); }

} // namespace

class tst_Serialize : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // ---- the block ----

    void entryValue_data()
    {
        // The rows pin down leadingDigitsValue: blanks before the digits are skipped and reading
        // stops at the first non-digit, so "12ab34" gives 12. A letter or a sign in front gives 0,
        // and so does an empty string.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("value");
        QTest::newRow("eight digits") << "12345678" << 12345678LL;
        QTest::newRow("all zeros") << "00000000" << 0LL;
        QTest::newRow("empty") << "" << 0LL;
        QTest::newRow("leading blanks") << "  12" << 12LL;
        QTest::newRow("digits then letters") << "12ab34" << 12LL;
        QTest::newRow("letter first") << "x1" << 0LL;
        QTest::newRow("sign") << "-5" << 0LL;
    }

    void entryValue()
    {
        QFETCH(QString, text);
        QFETCH(qlonglong, value);
        QCOMPARE(leadingDigitsValue(text), value);
    }

    void blockFromEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<Bytes>("block");
        // "12345678" splits into year 1, week 23, day 4 and unit halves 56 and 78, and byte 5 is
        // 0. The last byte is 255 minus the sum mod 256: 1+23+4+56+78 = 162, and 255-162 = 93.
        QTest::newRow("12345678") << "12345678" << Bytes{1, 23, 4, 56, 78, 0, 93};
        // A short entry fills from the left, so "5" is year 5 with every other field 0, giving
        // check byte 255-5 = 250.
        QTest::newRow("5: missing characters count 0") << "5" << Bytes{5, 0, 0, 0, 0, 0, 250};
        QTest::newRow("00000001") << "00000001" << Bytes{0, 0, 0, 0, 1, 0, 254};
        // 9+99+9+99+99 = 315, which wraps to 59, so the check byte is 196.
        QTest::newRow("sum above 255") << "99999999" << Bytes{9, 99, 9, 99, 99, 0, 255 - (315 % 256)};
        // The week characters "a3" are not a number and count as 0. The sum 1+0+4+56+78 = 139
        // gives check byte 116.
        QTest::newRow("a letter makes its field 0") << "1a345678" << Bytes{1, 0, 4, 56, 78, 0, 116};
    }

    void blockFromEntry()
    {
        QFETCH(QString, entry);
        QFETCH(Bytes, block);
        QCOMPARE(toBytes(serialNumberBlock(entry)), block);
    }

    void blockAsText_data()
    {
        QTest::addColumn<Bytes>("block");
        QTest::addColumn<QStringList>("text");
        // A byte of 255 reads as 0, so an erased block shows 0 in each field and "0000" as the
        // unit.
        QTest::newRow("erased") << Bytes{255, 255, 255, 255, 255, 255, 255} << QStringList{"0", "0", "0", "0000"};
        QTest::newRow("12345678") << Bytes{1, 23, 4, 56, 78, 0, 93} << QStringList{"1", "23", "4", "5678"};
        // Each unit half prints as two digits, so halves 5 and 7 give "0507".
        QTest::newRow("unit halves below 10") << Bytes{3, 9, 2, 5, 7, 0, 0} << QStringList{"3", "9", "2", "0507"};
        // Only the half that is 255 turns into "00"; the other half, 34, prints as "34".
        QTest::newRow("one half unset") << Bytes{0, 52, 7, 255, 34, 0, 0} << QStringList{"0", "52", "7", "0034"};
    }

    void blockAsText()
    {
        QFETCH(Bytes, block);
        QFETCH(QStringList, text);
        SerialNumberBlock b;
        std::copy(block.begin(), block.end(), b.begin());
        const SerialNumberText shown = serialNumberText(b);
        QCOMPARE((QStringList{shown.year, shown.week, shown.day, shown.unit}), text);
    }

    // ---- the transfers, without the window ----

    void statusCheck_data()
    {
        // Each row sets the card kind and whether it answers. takes is the expected answer of
        // cardTakesSerialNumber, wire is the list of frames the card received, and box is the one
        // message expected, empty for none.
        QTest::addColumn<bool>("olderCard");
        QTest::addColumn<bool>("silentCard");
        QTest::addColumn<bool>("takes");
        QTest::addColumn<QStringList>("wire");
        QTest::addColumn<QString>("box");
        // The older card answers the first frame, and a second frame follows. The default card
        // receives only the first frame and brings up the refusal box.
        QTest::newRow("page-63 card") << true << false << true << QStringList{"F2 40 32", "F2 3F 31"} << QString();
        QTest::newRow("page-64 card") << false << false << false << QStringList{"F2 40 32"} << Refused;
        // A silent card receives the first frame four times; then the timeout box appears and
        // CommError is set.
        QTest::newRow("no card") << true << true << false << QStringList(4, "F2 40 32") << test::TimeoutText;
    }

    void statusCheck()
    {
        QFETCH(bool, olderCard);
        QFETCH(bool, silentCard);
        QFETCH(QString, box);
        test::CardFixture f;
        QVERIFY(f.started);
        if (olderCard)
            f.card.makeOlderCard();
        if (silentCard)
            f.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        // CommError is cleared first, so the last comparison shows whether this check set it.
        Program.CommError = false;
        test::DialogScript dialogs;
        if (!box.isEmpty())
            dialogs.expect(box);

        QTEST(cardTakesSerialNumber(), "takes");

        QVERIFY(dialogs.verify());
        QTEST(f.wire(), "wire");
        QCOMPARE(Program.CommError, silentCard);
    }

    // Checks cardTakesSerialNumber, writeSerialNumber and Read_Serial together on an older card,
    // without the window.
    void writeThenReadBack()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        f.card.makeOlderCard();
        // The page starts erased (all 0xFF), so the block read back can only come from this write.
        f.card.setPage(SerialNumberPage, QByteArray(32, char(0xFF)));
        test::DialogScript dialogs;
        // The status check runs first because the write sends back the status page it read, with
        // only the block replaced; the comparisons below check this.
        QVERIFY(cardTakesSerialNumber());

        QVERIFY(writeSerialNumber(QStringLiteral("12345678")));

        QVERIFY(!Program.CommError);
        const QByteArray page = f.card.page(SerialNumberPage);
        QCOMPARE(toBytes(page.mid(SerialNumberOffset, SerialNumberLength)), (Bytes{1, 23, 4, 56, 78, 0, 93}));
        // Around the block, the page is the status page the check read.
        const QByteArray status = f.card.page(63);
        QCOMPARE(page.left(SerialNumberOffset), status.left(SerialNumberOffset));
        QCOMPARE(page.mid(SerialNumberOffset + SerialNumberLength), status.mid(SerialNumberOffset + SerialNumberLength));

        const std::optional<SerialNumberBlock> block = Read_Serial();
        QVERIFY(block);
        QCOMPARE(toBytes(*block), (Bytes{1, 23, 4, 56, 78, 0, 93}));
        // The check and the write sent three frames; the read adds exactly one more.
        QCOMPARE(f.wire().mid(3), QStringList{"F2 B9 AB"});
        QVERIFY(dialogs.shown().isEmpty());
    }

    void writeRefusesAnEntryNotAboveZero()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        f.card.makeOlderCard();
        const QByteArray before = f.card.page(SerialNumberPage);
        test::DialogScript dialogs;
        dialogs.expect(InvalidEntry);

        // Reading "0x123456" stops at "x" and leaves 0, so the entry is refused before any frame
        // is sent.
        QVERIFY(!writeSerialNumber(QStringLiteral("0x123456")));

        QVERIFY(dialogs.verify());
        QVERIFY(f.wire().isEmpty());
        QCOMPARE(f.card.page(SerialNumberPage), before);
    }

    void failedReadGivesNoBlock()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        f.card.makeOlderCard();
        f.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        test::DialogScript dialogs;
        dialogs.expect(test::TimeoutText);

        // After four unanswered tries, Read_Serial gives an empty optional, shows the timeout box
        // and sets CommError.
        QVERIFY(!Read_Serial());

        QVERIFY(dialogs.verify());
        QVERIFY(Program.CommError);
        QCOMPARE(f.wire(), QStringList(4, "F2 B9 AB"));
    }

    // ---- the window ----

    void readShowsTheBlock_data()
    {
        // Each row sets the block on the card page and the texts the current-value labels must
        // show after Read.
        QTest::addColumn<Bytes>("block");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("erased") << Bytes{255, 255, 255, 255, 255, 255, 255} << QStringList{"0", "0", "0", "0000"};
        QTest::newRow("12345678") << Bytes{1, 23, 4, 56, 78, 0, 93} << QStringList{"1", "23", "4", "5678"};
    }

    void readShowsTheBlock()
    {
        QFETCH(Bytes, block);
        QFETCH(QStringList, shown);
        test::CardFixture f;
        QVERIFY(f.started);
        f.card.makeOlderCard();
        f.card.setPage(SerialNumberPage, blockPage(block));
        test::DialogScript dialogs;
        frmSerialize w;
        // "123" typed first lets the test see that Read clears the entry field and empties the
        // echo labels.
        QTest::keyClicks(w.TxtWriteValue, QStringLiteral("123"));

        // One click runs the status check and the read: three frames in all.
        w.CmdRead->click();

        QCOMPARE(f.wire(), (QStringList{"F2 40 32", "F2 3F 31", "F2 B9 AB"}));
        QCOMPARE(currentValue(w), shown);
        QCOMPARE(w.TxtWriteValue->text(), QString());
        QCOMPARE(echo(w), (QStringList{"", "", "", ""}));
        QCOMPARE(f.view.panel(QStringLiteral("Status")), QString());
        QCOMPARE(f.view.panel(QStringLiteral("Data")), QString());
        QCOMPARE(f.view.value, 0);
        QVERIFY(w.CmdRead->isEnabled());
        QVERIFY(w.CmdWrite->isEnabled());
    }

    void writeSendsTheBlock()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        f.card.makeOlderCard();
        f.card.setPage(SerialNumberPage, QByteArray(32, char(0xFF)));
        test::DialogScript dialogs;
        frmSerialize w;
        // Year holds "7" so the test can see that Write clears the current-value labels.
        w.Year->setText(QStringLiteral("7"));
        w.TxtWriteValue->setText(QStringLiteral("12345678"));

        w.CmdWrite->click();

        const QStringList wire = f.wire();
        QCOMPARE(wire.size(), 3);
        QCOMPARE(wire.mid(0, 2), (QStringList{"F2 40 32", "F2 3F 31"}));
        // The third frame is the page write. Its 35 bytes begin with two header bytes, so the
        // block sits at 2 + SerialNumberOffset.
        const QByteArray frame = f.card.frames().value(2);
        QCOMPARE(frame.size(), 35);
        QCOMPARE(frame.left(2), QByteArray("\xF3\xB9", 2));
        // hexBytes prints each byte in hex without padding: 23 is 17, 56 is 38, 78 is 4E and 93 is
        // 5D.
        QCOMPARE(hexBytes(frame.mid(2 + SerialNumberOffset, SerialNumberLength), QStringLiteral(" ")),
                 QStringLiteral("1 17 4 38 4E 0 5D"));
        const QByteArray page = f.card.page(SerialNumberPage);
        QCOMPARE(toBytes(page.mid(SerialNumberOffset, SerialNumberLength)), (Bytes{1, 23, 4, 56, 78, 0, 93}));
        // The rest of the page goes back as the status read left it.
        const QByteArray status = f.card.page(63);
        QCOMPARE(page.left(SerialNumberOffset), status.left(SerialNumberOffset));
        QCOMPARE(page.mid(29), status.mid(29));
        QVERIFY(!Program.CommError);
        // Write clears every current-value label, the "7" too, and keeps the entry.
        QCOMPARE(currentValue(w), (QStringList{"", "", "", ""}));
        QCOMPARE(w.TxtWriteValue->text(), QStringLiteral("12345678"));
        QCOMPARE(f.view.value, 0);
        QCOMPARE(dialogs.shown().size(), 0);

        // And reads back as written.
        w.CmdRead->click();
        QCOMPARE(currentValue(w), (QStringList{"1", "23", "4", "5678"}));
    }

    void pageSixtyFourCardIsRefused_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("Read") << false;
        QTest::newRow("Write") << true;
    }

    // Both Read and Write must stop after the first frame on a card that refuses, show the box
    // with an exclamation icon and the title "Function Not Supported", and change neither the
    // labels, the entry nor the page.
    void pageSixtyFourCardIsRefused()
    {
        QFETCH(bool, write);
        test::CardFixture f;   // answers on page 64
        QVERIFY(f.started);
        const QByteArray before = f.card.page(SerialNumberPage);
        test::DialogScript dialogs;
        dialogs.expect(Refused, MsgAnswer::Ok, QStringLiteral("Function Not Supported"));
        frmSerialize w;
        w.Year->setText(QStringLiteral("7"));
        w.TxtWriteValue->setText(QStringLiteral("12345678"));

        (write ? w.CmdWrite : w.CmdRead)->click();

        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::Exclamation);
        QCOMPARE(f.wire(), QStringList{"F2 40 32"});
        QCOMPARE(w.Year->text(), QStringLiteral("7"));
        QCOMPARE(w.TxtWriteValue->text(), QStringLiteral("12345678"));
        QCOMPARE(f.card.page(SerialNumberPage), before);
        QCOMPARE(f.view.value, 0);
    }

    void entryNotAboveZeroIsRefused_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("00000000") << "00000000";
        QTest::newRow("empty") << "";
        // "ab123456" has no leading digits, so its value is 0 and it is refused like "00000000".
        QTest::newRow("letters") << "ab123456";
    }

    void entryNotAboveZeroIsRefused()
    {
        QFETCH(QString, entry);
        test::CardFixture f;
        QVERIFY(f.started);
        f.card.makeOlderCard();
        const QByteArray before = f.card.page(SerialNumberPage);
        test::DialogScript dialogs;
        dialogs.expect(InvalidEntry, MsgAnswer::Ok, QStringLiteral("QZV"));
        frmSerialize w;
        w.Year->setText(QStringLiteral("7"));
        w.TxtWriteValue->setText(entry);

        w.CmdWrite->click();

        QVERIFY(dialogs.verify());
        // The invalid-entry box has no icon and the title "QZV", unlike the refusal box.
        QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::None);
        // The status read comes first; no page is written.
        QCOMPARE(f.wire(), (QStringList{"F2 40 32", "F2 3F 31"}));
        QCOMPARE(f.card.page(SerialNumberPage), before);
        QCOMPARE(w.Year->text(), QStringLiteral("7"));
        QVERIFY(w.CmdWrite->isEnabled());
    }

    void failedReadLeavesTheLabels()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        f.card.makeOlderCard();
        // Two normal replies let the status check pass; the four silent ones make all four read
        // tries time out.
        f.card.enqueue(test::replyWith(cardsim::Reply::Normal), 2);
        f.card.enqueue(test::replyWith(cardsim::Reply::Silent), 4);
        test::DialogScript dialogs;
        dialogs.expect(test::TimeoutText, MsgAnswer::Ok, QStringLiteral("Communication Error"));
        frmSerialize w;
        w.Year->setText(QStringLiteral("7"));
        w.TxtWriteValue->setText(QStringLiteral("123"));

        w.CmdRead->click();

        QVERIFY(dialogs.verify());
        QVERIFY(Program.CommError);
        QCOMPARE(f.wire().count(QStringLiteral("F2 B9 AB")), 4);
        QCOMPARE(w.Year->text(), QStringLiteral("7"));
        // The entry is cleared even though the read failed, while Year keeps its "7".
        QCOMPARE(w.TxtWriteValue->text(), QString());
        QCOMPARE(f.view.value, 0);
        QVERIFY(w.CmdRead->isEnabled());
    }

    void echoLabelsFollowTheEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        // Typed characters fill year (1 character), week (2), day (1) and unit (4) in that order.
        QTest::newRow("1") << "1" << QStringList{"1", "", "", ""};
        QTest::newRow("2") << "12" << QStringList{"1", "2", "", ""};
        QTest::newRow("3") << "123" << QStringList{"1", "23", "", ""};
        QTest::newRow("4") << "1234" << QStringList{"1", "23", "4", ""};
        QTest::newRow("5") << "12345" << QStringList{"1", "23", "4", "5"};
        QTest::newRow("8") << "12345678" << QStringList{"1", "23", "4", "5678"};
        // The ninth character is not kept, so the unit stays "5678".
        QTest::newRow("9 typed, 8 kept") << "123456789" << QStringList{"1", "23", "4", "5678"};
    }

    void echoLabelsFollowTheEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        test::TestEnvironment env;
        frmSerialize w;
        QTest::keyClicks(w.TxtWriteValue, typed);
        QCOMPARE(echo(w), shown);
    }

    void shorterEntryLeavesTheLabelsItDoesNotReach()
    {
        test::TestEnvironment env;
        frmSerialize w;
        w.TxtWriteValue->setText(QStringLiteral("12345678"));

        // "98" fills year with 9 and week with 8. Day and unit are not reached and keep the 4 and
        // 5678 of the earlier entry.
        w.TxtWriteValue->setText(QStringLiteral("98"));
        QCOMPARE(echo(w), (QStringList{"9", "8", "4", "5678"}));
        // An empty entry reaches no label, so all four keep their text.
        w.TxtWriteValue->clear();
        QCOMPARE(echo(w), (QStringList{"9", "8", "4", "5678"}));
    }

    // Checks that Read and Write stay disabled while a write runs and that a Read clicked in that
    // time sends nothing. Both buttons must be enabled again afterwards.
    void buttonsAreDisabledWhileATransferRuns()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        makeSlowOlderCard(f.card);
        test::DialogScript dialogs;
        frmSerialize w;
        w.TxtWriteValue->setText(QStringLiteral("12345678"));
        int samples = 0;
        int enabledSamples = 0;
        qsizetype framesSeen = 0;
        QTimer sampler;
        // Every 10 ms the lambda counts the samples, counts those where a button is enabled,
        // records the highest frame count seen, and clicks Read to try a second transfer.
        connect(&sampler, &QTimer::timeout, this, [&] {
            ++samples;
            if (w.CmdRead->isEnabled() || w.CmdWrite->isEnabled())
                ++enabledSamples;
            framesSeen = std::max(framesSeen, f.card.frames().size());
            w.CmdRead->click();   // a second request, were it allowed
        });
        sampler.start(10);

        // The click returns only after the transfer ends, while timers keep firing; samples > 0
        // below confirms the sampler ran during it.
        w.CmdWrite->click();
        sampler.stop();

        QVERIFY(samples > 0);
        QCOMPARE(enabledSamples, 0);
        QCOMPARE(framesSeen, 3);   // sampled during the page write too
        // Three frames in all show that none of the Read clicks made during the write reached the
        // card.
        QCOMPARE(f.wire().size(), 3);
        QCOMPARE(f.card.frames().value(2).left(2), QByteArray("\xF3\xB9", 2));
        QVERIFY(!Program.CommError);
        QVERIFY(w.CmdRead->isEnabled());
        QVERIFY(w.CmdWrite->isEnabled());
    }

    // The window stays until the Read has ended and shown the block, then closes.
    void closingDuringATransferWaitsForItsEnd()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        makeSlowOlderCard(f.card);
        test::DialogScript dialogs;
        // The QPointer turns null once the window is destroyed, which the QTRY_VERIFY at the end
        // waits for.
        QPointer<frmSerialize> w = showSerialNumberWindow(nullptr);
        bool closedDuringTheRead = false;
        // Twenty milliseconds in, with 60 ms replies, the read is still running when close is
        // asked for.
        QTimer::singleShot(20, w, [&] {
            closedDuringTheRead = TransferScope::running();
            w->close();
        });

        w->CmdRead->click();

        QVERIFY(closedDuringTheRead);
        QVERIFY(!w.isNull());
        QVERIFY(w->isVisible());
        QCOMPARE(f.wire().size(), 3);
        // The read ran to its end and filled Year, "0" here, before the window went away.
        QCOMPARE(w->Year->text(), QStringLiteral("0"));
        QTRY_VERIFY(w.isNull());
    }
};

QZV_TEST_MAIN(tst_Serialize);
#include "tst_serialize.moc"
