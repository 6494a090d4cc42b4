// Read, Write and Learn of the channel map against the simulated card, and File > Write.
#include "channelmap/ChannelRecords.h"
#include "channelmap/LogoCatalogue.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "app/frmMain.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ChannelCard.h"
#include "tests/support/FolderSwap.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

using namespace qzv;

namespace {

using test::addChannels;
using test::LearnQuestion;
using test::loadCard;

// Counts the rows of the raw table in the working database; tests seed one row there to see
// whether a Write or its cancel clears it.
int rawRows() { return Database(Program.WorkDBPath).rowCount(QStringLiteral("raw")); }

// Second box of a failed Read, shown after the link's own time-out box.
const QString ReadFailure =
    QStringLiteral("Unable to 'Read' Channel Map.\r\n\r\nCheck QZV device connection or status.");

// A channel map as the card would hold it: logical numbers out of order,
// every attribute combination, logos with and without pictures, 254 and none.
QList<ChannelRow> sampleChannels(int count)
{
    // Eight attribute strings, one for each mix of E, O and B, including none; row k takes entry k
    // % 8, so row 9 gets "E".
    static const char* const attribs[] = {"", "E", "O", "EO", "B", "EB", "OB", "EOB"};
    QList<ChannelRow> rows;
    for (int k = 0; k < count; ++k) {
        ChannelRow row;
        // 37 and 1000 share no factor, so (k * 37 + 5) % 1000 differs for each k below 1000, and
        // every fourth row adds 3000. The logical numbers are unique but out of order: k = 0 gives
        // 5, k = 1 gives 42, k = 3 gives 116 + 3000 = 3116.
        row.Logical = (k * 37 + 5) % 1000 + (k % 4 == 3 ? 3000 : 0);
        row.Physical = k % 137 + 1;
        row.Major = k % 255 + 1;
        row.Minor = k % 9;
        row.label = QStringLiteral("CH%1").arg(k);
        // Rows ending in 8 get logo 254 and rows ending in 9 get 255; the rest use k % 240 when it
        // is below 213, else 230. So k = 9 is 255 with "E", and k = 0 is logo 0 with no attribute.
        row.logo_num = k % 10 == 8 ? 254 : k % 10 == 9 ? 255 : k % 240 < 213 ? k % 240 : 230;
        row.Attrib = QLatin1String(attribs[k % 8]);
        rows.append(row);
    }
    return rows;
}

// Builds the bytes the card should hold for these rows: each row's encoded record,
// ChannelRecordSize bytes each, back to back in list order.
QByteArray imageOf(QList<ChannelRow> rows)
{
    QByteArray image;
    for (const ChannelRow& row : rows) {
        const ChannelRecord record = encodeChannelRecord(row);
        image.append(reinterpret_cast<const char*>(record.data()), ChannelRecordSize);
    }
    return image;
}

// Puts rows straight into the working map inside one BEGIN/COMMIT, with logo_text taken from
// Get_Logo_Name, so a Write has a map to send without any Read.
void storeRows(const QList<ChannelRow>& rows)
{
    Database work(Program.WorkDBPath);
    work.exec(QStringLiteral("BEGIN"));
    for (const ChannelRow& row : rows)
        work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, "
                                 "logo_text, Attrib) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {row.Logical, row.Physical, row.Major, row.Minor, row.label, row.logo_num,
                   Get_Logo_Name(row.logo_num), row.Attrib});
    work.exec(QStringLiteral("COMMIT"));
}

// What a good Read must leave in the list: the rows in logical order as the card gives them back.
QStringList expectedList(QList<ChannelRow> rows)
{
    // Sorting is safe here because sampleChannels gives unique logical numbers; the duplicate test
    // passes only the first two rows, which are unique.
    std::sort(rows.begin(), rows.end(), [](const ChannelRow& a, const ChannelRow& b) { return a.Logical < b.Logical; });
    QStringList lines;
    for (const ChannelRow& row : rows) {
        // The list shows logo 254 under the name of logo 0, and an empty attribute as one blank.
        const int logo = row.logo_num == 254 ? 0 : row.logo_num;
        lines << QStringList{QString::number(row.Logical), QString::number(row.Physical), QString::number(row.Major),
                             QString::number(row.Minor), row.label, Get_Logo_Name(logo),
                             row.Attrib.isEmpty() ? QStringLiteral(" ") : row.Attrib}
                     .join(u'|');
    }
    return lines;
}

// Reads the list's first seven columns, joined with '|' like expectedList, so the two can be
// compared line by line.
QStringList listLines(const QTreeWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList texts;
        for (int c = 0; c < 7; ++c)
            texts << list->topLevelItem(i)->text(c);
        lines << texts.join(u'|');
    }
    return lines;
}

// The read requests for pages 0 to last as they appear on the wire: byte 0xF2, the page number,
// then the low byte of their sum. For page 64 that is 0xF2 + 0x40 = 0x132, low byte 0x32, which
// matches StatusRead64.
QStringList pageReads(int last)
{
    QStringList frames;
    for (int p = 0; p <= last; ++p)
        frames << hexBytes(QByteArray::fromHex(QByteArray::number(0xF2, 16)) + char(p) + char((0xF2 + p) & 0xFF),
                           QStringLiteral(" "));
    return frames;
}

const QString NoEntriesQuestion = QStringLiteral("There are No Entries in the Channel Map. Continue?");
// Status read of page 64, sent first by every Read, Write and Learn below.
const QString StatusRead64 = QStringLiteral("F2 40 32");
// Status read of page 63, sent after page 64 only to a card made older with makeOlderCard.
const QString StatusRead63 = QStringLiteral("F2 3F 31");

} // namespace

// Each test builds a fresh environment or card fixture, sets the Program globals the handler
// reads, opens a main window, and declares in a DialogScript every box it expects.
// dialogs.verify() then checks that exactly those boxes appeared.
class tst_ChannelTransfer : public QObject {
    Q_OBJECT
private slots:
    // Sets up the application once, before any frmMain window is made.
    void initTestCase() { test::initTestApplication(); }

    // 142 rows is one more than the 141 that the Read and Write tests use as a full map.
    void writeRefusesMoreRowsThanTheCardHolds()
    {
        test::TestEnvironment env;
        addChannels(142);
        // Seeds one raw row so the test can check that a refused Write leaves the raw table alone.
        Database(Program.WorkDBPath).exec(QStringLiteral("INSERT INTO raw (Command, page) VALUES (243, 99)"));
        // Fills the page image with 0xEE; if it is unchanged afterwards, no page image was built
        // from the rows.
        Program.PageImage.fill(std::uint8_t(0xEE));
        Program.CommError = false;
        frmMain window;
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("Invalid Channel Map"), MsgAnswer::Ok, DefaultTitle);
        window.cmdSend_Channel_Map_Click();
        QVERIFY(dialogs.verify());
        QVERIFY(Program.CommError);   // so File > Write stops too
        QVERIFY(window.CmdFrame->isEnabled());
        QCOMPARE(rawRows(), 1);
        QVERIFY(std::all_of(Program.PageImage.begin(), Program.PageImage.end(),
                            [](const auto& e) { return e == std::uint8_t(0xEE); }));
    }

    // The same refusal reached through File > Write, with 150 rows.
    void fileWriteStopsAtRefusedChannelMap()
    {
        test::TestEnvironment env;
        addChannels(150);
        Program.CommError = false;
        frmMain window;
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("Invalid Channel Map"), MsgAnswer::Ok, DefaultTitle);
        window.MnuWrite_Click();
        QVERIFY(dialogs.verify());
        // Clearing WriteAll is what stops the rest of File > Write; the Status panel stays blank
        // because the write never began.
        QVERIFY(!Program.WriteAll);
        QVERIFY(window.CmdFrame->isEnabled());
        QCOMPARE(window.panel(QStringLiteral("Status")), QString());
    }

    // An empty map with a stale ChannelCount of 3 and one raw row, to show what Cancel resets.
    void writeOfEmptyMapCancelled()
    {
        test::TestEnvironment env;
        Database(Program.WorkDBPath).exec(QStringLiteral("INSERT INTO raw (Command, page) VALUES (243, 99)"));
        Program.ChannelCount = 3;
        frmMain window;
        test::DialogScript dialogs;
        dialogs.expect(NoEntriesQuestion, MsgAnswer::Cancel, QStringLiteral("No Mapped Channels"));
        window.cmdSend_Channel_Map_Click();
        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().at(0).buttons, MsgButtons::OkCancel);
        // Even on Cancel the count goes to 0, the map is marked absent and the raw row is deleted.
        QCOMPARE(Program.ChannelCount, 0);
        QVERIFY(!Program.MapPresent);
        QCOMPARE(rawRows(), 0);
        QVERIFY(window.CmdFrame->isEnabled());
    }

    // The document holds two channels and Learning starts set, so the test can see what a No
    // answer changes.
    void learnAnsweredNoTouchesNothing()
    {
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        addChannels(2);
        Program.MapPresent = true;
        Program.ChannelCount = 2;
        Program.Learning = true;
        Program.CommError = false;
        frmMain window;
        // A range other than 30 shows that the handler resets the bar's maximum to 30 even when
        // the user answers No.
        window.Progressbar1->setRange(0, 77);
        test::DialogScript dialogs;
        dialogs.expect(LearnQuestion, MsgAnswer::No, QStringLiteral("Learn & Retieve TV Mapped Channels"));
        window.CmdLearn_Click();
        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().at(0).buttons, MsgButtons::YesNo);
        QCOMPARE(dialogs.shown().at(0).icon, MsgIcon::None);
        QVERIFY(!Program.Learning);
        QVERIFY(!Program.CommError);   // no request was made
        QVERIFY(Program.MapPresent);
        QCOMPARE(Program.ChannelCount, 2);
        QCOMPARE(Program.Operation, QString());
        // With no request made, the card saw no frame at all.
        QCOMPARE(window.Progressbar1->maximum(), 30);
        QVERIFY(window.CmdFrame->isEnabled());
        QVERIFY(fixture.card.frames().isEmpty());
    }

    void readsTheCardInLogicalOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("3") << 3;
        // 141 rows is the largest map the card accepts; 3 rows uses only pages 0 and 1.
        QTest::newRow("141") << 141;
    }
    void readsTheCardInLogicalOrder()
    {
        QFETCH(int, count);
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        const QList<ChannelRow> channels = sampleChannels(count);
        loadCard(fixture.card, channels);
        // Five rows already in the document must be replaced by the card's rows, not merged with
        // them.
        addChannels(5);   // replaced by the card's map
        Program.ChannelCount = 5;
        Program.MapPresent = true;
        frmMain window;
        test::DialogScript dialogs;

        window.cmdGet_Channel_Map->click();

        QVERIFY(dialogs.verify());
        QVERIFY(!Program.CommError);
        const int last = Calc_Pages(count);
        // Expected wire traffic: the status read of page 64, then one read per page from 0 to
        // Calc_Pages(count) and nothing else.
        QCOMPARE(fixture.wire(), QStringList{StatusRead64} + pageReads(last));
        QCOMPARE(listLines(window.lvwChannelMap), expectedList(channels));
        QCOMPARE(Database(Program.WorkDBPath).rowCount(QStringLiteral("Cannel_Map")), count);
        // As a card read stores them: no attribute is one blank, logo 255 stays
        // 255 and has empty logo text; never Null.
        QCOMPARE(test::column(Program.WorkDBPath,
                              QStringLiteral("SELECT COUNT(*) FROM Cannel_Map WHERE logo_text IS NULL OR Attrib IS NULL")),
                 QVariantList{0});
        // Returns one row's Attrib, logo_num and logo_text as SQL literals, so a Null would show
        // up as NULL rather than an empty string.
        const auto stored = [](int logical) {
            return test::column(Program.WorkDBPath,
                                QStringLiteral("SELECT quote(Attrib) || ' ' || logo_num || ' ' || quote(logo_text) "
                                               "FROM Cannel_Map WHERE Logical = ?"),
                                {logical});
        };
        QCOMPARE(stored(channels[0].Logical), QVariantList{QStringLiteral("' ' 0 '%1'").arg(Get_Logo_Name(0))});
        // Row 9 exists only when count is above 9; sampleChannels gives it logo 255 and attribute
        // "E".
        if (count > 9)
            QCOMPARE(stored(channels[9].Logical), QVariantList{QStringLiteral("'E' 255 ''")});
        QCOMPARE(Program.ChannelCount, count);
        QCOMPARE(window.lblChannelEntries->text(), QString::number(count));
        QVERIFY(Program.MapPresent);
        QVERIFY(!Program.Saved);
        QVERIFY(window.cmdPrint->isEnabled());
        QVERIFY(window.CmdFrame->isEnabled());
        // After the Read the bar is back at 0 with a maximum of 30.
        QCOMPARE(window.Progressbar1->value(), 0);
        QCOMPARE(window.Progressbar1->maximum(), 30);
    }

    void readsNoPageOfAnEmptyOrInvalidMap_data()
    {
        QTest::addColumn<bool>("olderCard");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        // Byte 29 of the status page holds the count. A zero count on a page-64 card means the
        // card is not in QZV mode, while on a page-63 card it only means an empty map.
        QTest::newRow("page-64 card, none") << false << 0
            << "\tThe connected device is not in QZV mode.\r\nTo put the device in QZV mode 'Write' a QZV Channel Map first."
            << "Error: Device mode" << int(MsgIcon::Exclamation);
        QTest::newRow("page-63 card, none") << true << 0 << "Empty Channel Map" << "QZV" << int(MsgIcon::None);
        // 142 and 255 are both above 141, so the card's map is called invalid and no page is read.
        QTest::newRow("142") << false << 142 << "Invalid Channel Map" << "QZV" << int(MsgIcon::None);
        QTest::newRow("page-63 card, 255") << true << 255 << "Invalid Channel Map" << "QZV" << int(MsgIcon::None);
    }
    void readsNoPageOfAnEmptyOrInvalidMap()
    {
        QFETCH(bool, olderCard);
        QFETCH(int, count);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, icon);
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        if (olderCard)
            fixture.card.makeOlderCard();
        // Writes the count into byte 29 of whichever page this card uses for status.
        fixture.card.setByte(olderCard ? 63 : 64, 29, std::uint8_t(count));
        addChannels(2);
        Program.ChannelCount = 2;
        Program.MapPresent = true;
        frmMain window;
        // Fills the list from the two stored rows, so the test can check that the failed Read
        // leaves it as it was.
        window.LVW_MAP();
        test::DialogScript dialogs;
        dialogs.expect(text, MsgAnswer::Ok, title);

        window.cmdGet_Channel_Map_Click();

        QVERIFY(dialogs.verify());
        QCOMPARE(int(dialogs.shown().at(0).icon), icon);
        // Only the status reads go out: page 64, and for an older card page 63 as well.
        const QStringList statusReads = olderCard ? QStringList{StatusRead64, StatusRead63} : QStringList{StatusRead64};
        QCOMPARE(fixture.wire(), statusReads);
        // The document keeps its map, and its own count.
        QCOMPARE(window.lvwChannelMap->topLevelItemCount(), 2);
        QCOMPARE(Database(Program.WorkDBPath).rowCount(QStringLiteral("Cannel_Map")), 2);
        QCOMPARE(Program.ChannelCount, 2);
        QVERIFY(Program.MapPresent);
        QVERIFY(!Program.Saved);
        QVERIFY(window.CmdFrame->isEnabled());
        QCOMPARE(window.Progressbar1->maximum(), 30);
    }

    void readThatCannotStoreItsRowsFailsTheTransfer()
    {
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        loadCard(fixture.card, sampleChannels(3));
        // The trigger aborts every insert into Cannel_Map with the reason text that the dialog is
        // expected to quote.
        Database(Program.WorkDBPath)
            .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Cannel_Map "
                                 "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
        frmMain window;
        test::DialogScript dialogs;
        // In words with the store's reason, never the statement; the map emptied for the card's is told.
        dialogs.expect(QStringLiteral("Unable to update the Channel Map in the working database. The Channel Map is "
                                      "now empty.\r\n\r\nReason: disk says no"),
                       MsgAnswer::Ok, QStringLiteral("Database Error"));

        window.cmdGet_Channel_Map_Click();

        QVERIFY(dialogs.verify());
        QVERIFY(Program.CommError);   // File > Write stops here too
        // The old rows were cleared before the inserts failed, so the count, the list and the
        // entries label all show an empty map.
        QCOMPARE(Program.ChannelCount, 0);
        QVERIFY(!Program.MapPresent);
        QCOMPARE(window.lvwChannelMap->topLevelItemCount(), 0);
        QCOMPARE(window.lblChannelEntries->text(), QStringLiteral("0"));
        QVERIFY(window.CmdFrame->isEnabled());
    }

    // An upgrade in place takes the program folder from under the running
    // copy, and a second copy may start at its name: the Read stores nothing
    // there, and says why in one box, not as a fault of a data file.
    void readIntoAMovedProgramFolderIsRefused_data() { test::addSwapRows("Read"); }
    void readIntoAMovedProgramFolderIsRefused()
    {
        QFETCH(test::Swap, swap);
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        // Depending on the swap row, the program folder is moved away or replaced under its name
        // once swap() runs. The window is built before the swap so that it starts in the original
        // folder.
        test::FolderSwap folder(fixture.env, swap);
        loadCard(fixture.card, sampleChannels(5));
        frmMain window;
        folder.swap();
        test::DialogScript dialogs;
        dialogs.expect(test::FolderSwap::movedText(), MsgAnswer::Ok, QStringLiteral("QZV"));

        window.cmdGet_Channel_Map_Click();

        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().constFirst().icon, MsgIcon::Exclamation);
        // Whatever now sits at the folder's name is unchanged by the Read.
        QCOMPARE(folder.contentsAtName(), folder.atName());
        // The folder is missing only in the MovedAway case.
        QCOMPARE(QFileInfo::exists(Program.ProgramFolder), swap != test::Swap::MovedAway);
        QVERIFY(Program.CommError);   // File > Write stops here too
        QVERIFY(window.CmdFrame->isEnabled());
    }

    void readKeepsTheFirstOfRepeatedLogicalNumbers()
    {
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        QList<ChannelRow> channels = sampleChannels(4);
        // Rows 2 and 3 repeat row 0's logical number; rows 0 and 1 stay unique, so only those two
        // can be stored.
        channels[2].Logical = channels[0].Logical;
        channels[3].Logical = channels[0].Logical;
        loadCard(fixture.card, channels);
        frmMain window;
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("2 of the 4 channel records could not be stored: their logical channel "
                                      "numbers were already taken by earlier records."),
                       MsgAnswer::Ok, QStringLiteral("Duplicate Logical Channels"));

        window.cmdGet_Channel_Map_Click();

        QVERIFY(dialogs.verify());
        // Rows 0 and 1 are the first to hold their numbers, so they are the ones kept.
        QCOMPARE(listLines(window.lvwChannelMap), expectedList(channels.mid(0, 2)));
        QCOMPARE(Program.ChannelCount, 2);
        QCOMPARE(window.lblChannelEntries->text(), QStringLiteral("2"));
        QVERIFY(Program.MapPresent);
        QVERIFY(window.CmdFrame->isEnabled());
    }

    void editMapWaitsForTheTransfer()
    {
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        loadCard(fixture.card, sampleChannels(3));
        frmMain window;
        test::DialogScript dialogs;
        // Runs at the first wait for the card, while the Read is under way.
        std::optional<bool> editableDuringRead;
        // A zero-delay timer runs only once the event loop turns. The Read turns it while waiting
        // for the card, so this records whether Edit Map is enabled mid-transfer.
        QTimer::singleShot(0, &window, [&] { editableDuringRead = window.cmdEdit_Map->isEnabled(); });

        window.cmdGet_Channel_Map_Click();

        QVERIFY(dialogs.verify());
        // Empty if the loop never turned; false if Edit Map was disabled during the Read.
        QCOMPARE(editableDuringRead, std::optional<bool>(false));
        QVERIFY(window.cmdEdit_Map->isEnabled());
        QCOMPARE(window.lvwChannelMap->topLevelItemCount(), 3);
    }

    // A slow card: page 3's reply comes 3.2 s late, after the repeated request
    // went out, and the reply to the repeat a second after that. That second
    // page-3 reply must not be taken for page 4, nor the pages after shift by one.
    void lateReplyIsNotStoredAsTheNextPage()
    {
        // Runs with the default LinkTimings rather than shortened ones, so the 3.2 s delay is
        // longer than the wait before a repeat.
        test::CardFixture fixture{LinkTimings{}};
        QVERIFY(fixture.started);
        // In paced mode the card replies after each behaviour's delay rather than at once.
        fixture.card.setPaced(true);
        const QList<ChannelRow> channels = sampleChannels(141);
        loadCard(fixture.card, channels);
        cardsim::Behaviour late;
        late.delayMs = 3200;
        late.holdUntilNextFrame = true;   // out only once the repeat is in, however slow the machine
        // The first page-3 request gets a reply that is held until the repeated request has
        // arrived.
        fixture.card.enqueueForPage(3, late);
        cardsim::Behaviour slow;
        slow.delayMs = 1000;
        // The repeated page-3 request gets its own reply one second later.
        fixture.card.enqueueForPage(3, slow);
        frmMain window;
        test::DialogScript dialogs;

        window.cmdGet_Channel_Map->click();

        QVERIFY(dialogs.verify());
        QVERIFY(!Program.CommError);
        // At least two page-3 requests were sent, so a repeat really happened.
        QVERIFY(fixture.wire().count(pageReads(3).at(3)) >= 2);
        // Every page landed in the right place even though a stale page-3 reply arrived.
        QCOMPARE(listLines(window.lvwChannelMap), expectedList(channels));
        QCOMPARE(Program.ChannelCount, 141);
    }

    void linkFailureDuringReadLeavesTheListEmpty()
    {
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        loadCard(fixture.card, sampleChannels(5));   // pages 0 to 2
        // The first two requests, status and page 0, get ordinary replies.
        fixture.card.enqueue(cardsim::Behaviour{}, 2);   // status, page 0
        // The next four get no reply; the wire below shows that page 1 was sent four times before
        // the Read gave up.
        fixture.card.enqueue(test::replyWith(cardsim::Reply::Silent), 4);
        addChannels(3);
        frmMain window;
        // Fills the list from the three stored rows, so the test can see it emptied.
        window.LVW_MAP();
        test::DialogScript dialogs;
        dialogs.expect(test::TimeoutText, MsgAnswer::Ok, QStringLiteral("Communication Error"));
        dialogs.expect(ReadFailure, MsgAnswer::Ok, QStringLiteral("Communication Error"));

        window.cmdGet_Channel_Map_Click();

        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().at(1).icon, MsgIcon::Exclamation);
        QVERIFY(Program.CommError);
        const QString page1 = pageReads(1).at(1);
        // Status, page 0, then page 1 four times and nothing after: no later page is asked for
        // once page 1 fails.
        QCOMPARE(fixture.wire(), QStringList({StatusRead64, pageReads(0).at(0), page1, page1, page1, page1}));
        QCOMPARE(window.lvwChannelMap->topLevelItemCount(), 0);
        // After the failure the list is empty and also disabled.
        QVERIFY(!window.lvwChannelMap->isEnabled());
        QCOMPARE(Database(Program.WorkDBPath).rowCount(QStringLiteral("Cannel_Map")), 0);
        QVERIFY(!Program.MapPresent);
        QCOMPARE(Program.ChannelCount, 0);
        QCOMPARE(window.lblChannelEntries->text(), QStringLiteral("0"));
        QVERIFY(window.CmdFrame->isEnabled());
        QCOMPARE(window.Progressbar1->value(), 0);
        QCOMPARE(window.Progressbar1->maximum(), 30);
        QCOMPARE(window.panel(QStringLiteral("Status")), QString());
    }

    // The card's page 57 past byte 8 holds the NVRAM version (12 here) and
    // bytes the map does not own: a map ending there sends them as the card
    // holds them, read first; a shorter map fills its last page with 255.
    void writesTheMapAndReadsItBack_data()
    {
        QTest::addColumn<int>("count");
        // 141 rows end inside page 57, so bytes the map does not own stay in that page and the
        // Write reads page 57 first.
        QTest::newRow("141, ending on page 57") << 141;
        QTest::newRow("140, ending on page 56") << 140;
        QTest::newRow("3, ending on page 1") << 3;
    }
    void writesTheMapAndReadsItBack()
    {
        QFETCH(int, count);
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        const QList<ChannelRow> channels = sampleChannels(count);
        // The map to write goes straight into the working database; no Read comes first.
        storeRows(channels);
        QByteArray page57 = test::countingPage(0x80);
        // Byte 9 of page 57 is where the comment above puts the NVRAM version, set to 12.
        page57[9] = char(12);
        fixture.card.setPage(57, page57);
        // A snapshot of the whole card, used to check that no byte outside the written pages
        // changes.
        const QByteArray cardBefore = fixture.card.image();
        frmMain window;
        test::DialogScript dialogs;

        window.cmdSend_Channel_Map->click();

        QVERIFY(dialogs.verify());
        QVERIFY(!Program.CommError);
        const int last = Calc_Pages(count);
        const bool readsPage57 = last == 57;
        const QList<QByteArray> frames = fixture.card.frames();
        // Frames sent before the first page write: page 57's read and the status read, or just the
        // status read.
        const int firstWrite = readsPage57 ? 2 : 1;
        // Pre-reads, then page writes 0 to last, then one status write. For 3 rows, last is 1, so
        // 1 + 1 + 2 = 4 frames.
        QCOMPARE(frames.size(), firstWrite + last + 2);
        QCOMPARE(fixture.wire().mid(0, firstWrite),
                 readsPage57 ? QStringList({pageReads(57).at(57), StatusRead64}) : QStringList{StatusRead64});
        for (int p = 0; p <= last; ++p) {
            // Each write frame is 35 bytes: 0xF3, the page number, then the page's data starting
            // at index 2.
            QCOMPARE(frames[firstWrite + p].size(), 35);
            QCOMPARE(std::uint8_t(frames[firstWrite + p][0]), std::uint8_t(0xF3));
            QCOMPARE(int(frames[firstWrite + p][1]), p);
        }
        const QByteArray status = frames.last();
        // The last frame writes page 64, and data byte 29 of that page is the new count.
        QCOMPARE(int(std::uint8_t(status[1])), 64);
        QCOMPARE(int(std::uint8_t(status[2 + 29])), count);

        // The card now holds the image of the rows in logical order; the rest
        // of its last channel page as said above; every other byte as before.
        QList<ChannelRow> sorted = channels;
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.Logical < b.Logical; });
        const QByteArray image = imageOf(sorted);
        QByteArray expected = cardBefore;
        // Byte offset where the last channel page ends; for 3 rows that is (1 + 1) * 32 = 64.
        const int imageEnd = (last + 1) * 32;
        // When page 57 is last, its bytes from 9 on are sent as they were read, so the image must
        // end at byte 9 of that page. Otherwise the gap up to imageEnd is filled with 255.
        const QByteArray rest = readsPage57 ? page57.mid(9) : QByteArray(imageEnd - image.size(), char(0xFF));
        expected.replace(0, imageEnd, image + rest);
        // Byte 29 of page 64 is the status count.
        expected[64 * 32 + 29] = char(count);
        // Comparing page by page in hex first names the page that differs, before the whole-image
        // check.
        for (int p = 0; p <= 64; ++p)
            QCOMPARE(fixture.card.page(p).toHex(), expected.mid(p * 32, 32).toHex());
        QVERIFY(fixture.card.image() == expected);
        QCOMPARE(Program.ChannelCount, count);
        QVERIFY(window.CmdFrame->isEnabled());
        QCOMPARE(window.Progressbar1->maximum(), 30);

        // Clears the recorded frames, then reads the written map back through the same window.
        fixture.card.clearFrames();
        window.cmdGet_Channel_Map->click();
        QVERIFY(dialogs.verify());
        QCOMPARE(listLines(window.lvwChannelMap), expectedList(channels));
    }

    void writeOfEmptyMapSendsOnlyTheStatusPage_data()
    {
        QTest::addColumn<bool>("olderCard");
        QTest::newRow("page 64") << false;
        QTest::newRow("page 63") << true;
    }
    void writeOfEmptyMapSendsOnlyTheStatusPage()
    {
        QFETCH(bool, olderCard);
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        if (olderCard)
            fixture.card.makeOlderCard();
        const int statusPage = olderCard ? 63 : 64;
        // A nonzero count of 12 on the status page shows that the Write sets it back to 0.
        fixture.card.setByte(statusPage, 29, 12);
        Program.MapPresent = false;
        frmMain window;
        test::DialogScript dialogs;
        dialogs.expect(NoEntriesQuestion, MsgAnswer::Ok, QStringLiteral("No Mapped Channels"));

        window.cmdSend_Channel_Map_Click();

        QVERIFY(dialogs.verify());
        QVERIFY(!Program.CommError);
        const QList<QByteArray> frames = fixture.card.frames();
        // The status read or reads, one or two, and then a single status write; no channel page is
        // sent.
        QCOMPARE(frames.size(), olderCard ? 3 : 2);
        QCOMPARE(int(std::uint8_t(frames.last()[0])), 0xF3);
        QCOMPARE(int(std::uint8_t(frames.last()[1])), statusPage);
        QCOMPARE(int(std::uint8_t(frames.last()[2 + 29])), 0);
        QCOMPARE(int(std::uint8_t(fixture.card.page(statusPage)[29])), 0);
        QCOMPARE(Program.ChannelCount, 0);
        // Answering Ok marks the map present, now with 0 channels.
        QVERIFY(Program.MapPresent);
        QVERIFY(window.CmdFrame->isEnabled());
    }

    void fileWriteSendsTheChannelMap()
    {
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        storeRows(sampleChannels(4));
        frmMain window;
        test::DialogScript dialogs;
        // The installer half refuses a document without installer values, touching no card.
        dialogs.expect(QStringLiteral("Please retrieve Installer Menu values from QZV device or Open an existing file."),
                       MsgAnswer::Ok, QStringLiteral("Error: Installer Menu Configuration"));

        window.MnuWrite_Click();

        QVERIFY(dialogs.verify());
        QVERIFY(!Program.CommError);
        QCOMPARE(fixture.card.frames().size(), 1 + 3);   // status read, pages 0 and 1, status page
        QCOMPARE(int(std::uint8_t(fixture.card.page(64)[29])), 4);
        // WriteAll is cleared once File > Write is done, and the Status panel is blank again.
        QVERIFY(!Program.WriteAll);
        QCOMPARE(window.panel(QStringLiteral("Status")), QString());
        QVERIFY(window.CmdFrame->isEnabled());
    }

    void learnWaitsForTheCardThenReads()
    {
        // A learn time-out well beyond the slow replies, so that a loaded machine cannot reach it.
        LinkTimings timings = test::shortTimings();
        // 4 s is well above the 600 ms delays below.
        timings.learnTimeoutMs = 4000;
        test::CardFixture fixture(timings);
        QVERIFY(fixture.started);
        loadCard(fixture.card, sampleChannels(3));
        // Longer than a reply may take, shorter than the learn's time-out.
        cardsim::Behaviour slow;
        slow.delayMs = 600;
        // One behaviour per request, in order: status, learn command, status, page 0.
        fixture.card.enqueue(cardsim::Behaviour{});   // status
        fixture.card.enqueue(slow);                   // the learn command
        fixture.card.enqueue(cardsim::Behaviour{});   // status
        fixture.card.enqueue(slow);                   // page 0: the read waits as long
        frmMain window;
        test::DialogScript dialogs;
        dialogs.expect(LearnQuestion, MsgAnswer::Yes, QStringLiteral("Learn & Retieve TV Mapped Channels"));

        window.CmdLearn->click();

        QVERIFY(dialogs.verify());
        QVERIFY(!Program.CommError);
        // Status read, the learn command, a second status read, then pages 0 and 1 for the 3 rows.
        QCOMPARE(fixture.wire(), QStringList({StatusRead64, QStringLiteral("F0 10 0"), StatusRead64}) + pageReads(1));
        // After a Learn the link's time-out is 90 seconds.
        QCOMPARE(Program.TimeoutSecs, 90);
        QVERIFY(!Program.Learning);
        QCOMPARE(listLines(window.lvwChannelMap), expectedList(sampleChannels(3)));
        QCOMPARE(Program.ChannelCount, 3);
        QVERIFY(window.CmdFrame->isEnabled());
        QCOMPARE(window.Progressbar1->value(), 0);
        QCOMPARE(window.Progressbar1->maximum(), 30);
    }

    void learnEndsQuietlyWhenTheLearnCommandFails_data()
    {
        QTest::addColumn<bool>("statusAnswered");
        QTest::addColumn<int>("frames");
        // The learn command is refused: 1 status frame plus 4 refused tries makes 5. If the status
        // read itself is refused, 4 tries and no learn command makes 4.
        QTest::newRow("learn command refused") << true << 5;
        QTest::newRow("status read refused") << false << 4;
    }
    void learnEndsQuietlyWhenTheLearnCommandFails()
    {
        QFETCH(bool, statusAnswered);
        QFETCH(int, frames);
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        if (statusAnswered)
            fixture.card.enqueue(cardsim::Behaviour{});
        // Four refusals cover every try of one request, so the request that meets them fails.
        fixture.card.enqueue(test::replyWith(cardsim::Reply::Nack), 4);
        addChannels(2);
        if (!statusAnswered)
            Program.Learning = true;   // left set from before: cleared on this way out too
        frmMain window;
        test::DialogScript dialogs;
        dialogs.expect(LearnQuestion, MsgAnswer::Yes, QStringLiteral("Learn & Retieve TV Mapped Channels"));

        window.CmdLearn_Click();

        // Neither the link nor the handler shows a box when the card refuses, so the script
        // expects only the question.
        QVERIFY(dialogs.verify());   // the link's and the handler's: none
        QVERIFY(Program.CommError);
        QCOMPARE(fixture.card.frames().size(), frames);
        QVERIFY(!Program.Learning);
        // The document's two channels and its present map are kept.
        QCOMPARE(Program.ChannelCount, 2);
        QVERIFY(Program.MapPresent);
        QVERIFY(window.CmdFrame->isEnabled());
        QCOMPARE(window.Progressbar1->maximum(), 30);
    }
};

// Runs the tests in tst_ChannelTransfer through the project's test main; the moc include below
// supplies the Q_OBJECT code for this class.
QZV_TEST_MAIN(tst_ChannelTransfer);
#include "tst_channeltransfer.moc"
