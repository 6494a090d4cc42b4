// File > Write against the simulated card, without the main window.
#include "app/WriteAll.h"
#include "channelmap/ChannelTransfer.h"
#include "core/CardLink.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "installer/InstallerTransfer.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ChannelCard.h"
#include "tests/support/InstallTestRows.h"
#include "tests/support/InstallerCard.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;

namespace {

// Keys and texts the view records: Status names the panel whose history holds each Sending line.
// MapWriteFailure is the box shown after a failed map write, and it comes after the timeout box
// when the card stays silent.
const QString Status = QStringLiteral("Status");
const QString SendingMap = QStringLiteral("Sending - Channel Map");
const QString SendingInstaller = QStringLiteral("Sending - Installer Menu");
const QString MapWriteFailure =
    QStringLiteral("Unable to 'Write' Channel Map.\r\n\r\nCheck QZV device connection or status.");

using test::addChannels;
using test::loadValues;

// The pages the card was sent, in order.
QList<int> writtenPages(const cardsim::CardSimulator& card)
{
    // Only frames whose first byte is 0xF3 count, and their second byte is taken as the page.
    // Every other frame the card received is skipped, so the list keeps the order in which pages
    // were sent and shows a page twice if it went twice.
    QList<int> pages;
    for (const QByteArray& frame : card.frames())
        if (std::uint8_t(frame[0]) == 0xF3)
            pages << std::uint8_t(frame[1]);
    return pages;
}

// A view whose button-frame switch does nothing, so installer::Get_Installer can read the
// installer menu in fullMapKeepsTheNVRAMVersion with no installer window open.
class NoInstallerWindow final : public installer::InstallerTransferView {
public:
    void setButtonFrameEnabled(bool) override {}
};

} // namespace

class tst_WriteAll : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // One channel, on a card whose status page gives model 42 and NVRAM version 12, the same as
    // the document, so both halves go. The map sends page 0 and summary page 64, the installer
    // menu sends pages 58 to 61, and then page 64 goes once more.
    void sendsTheMapThenTheInstallerMenu()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        // false makes the card positional, with 128 menu bytes all set to 1; the write must
        // replace them with the document's values.
        test::prepareInstallerCard(f.card, false, 42, 12, QByteArray(128, char(1)));
        addChannels(1);
        loadValues(42, 12);   // the card's chassis and NVRAM version
        test::DialogScript dialogs;

        writeAll(f.view);

        QVERIFY(dialogs.verify());
        QCOMPARE(writtenPages(f.card), (QList<int>{0, 64, 58, 59, 60, 61, 64}));
        // Byte 29 of summary page 64 carries the channel count, here 1.
        QCOMPARE(std::uint8_t(f.card.page(64).at(29)), std::uint8_t(1));
        QCOMPARE(f.card.installerBytes(6), QByteArray("\x04\x01\x02\x03\x04\x00", 6));   // item n holds n % 5
        const QStringList status = f.view.history.value(Status);
        QCOMPARE(status.count(SendingMap), 1);
        QCOMPARE(status.count(SendingInstaller), 1);
        QVERIFY(status.indexOf(SendingMap) < status.indexOf(SendingInstaller));
        // At the end the status panel is empty again. The command frame was disabled first and
        // enabled last, and neither WriteAll nor CommError is left set.
        QCOMPARE(f.view.panel(Status), QString());
        QCOMPARE(f.view.cmdFrame.value(0), false);
        QCOMPARE(f.view.cmdFrame.value(f.view.cmdFrame.size() - 1), true);
        QVERIFY(!Program.WriteAll);
        QVERIFY(!Program.CommError);
    }

    // 150 channels are more than the map can take, so the map half refuses before any page goes. A
    // silent card gives the timeout box and then the write failure.
    void failedMapWriteSendsNoInstallerMenu_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("silentCard");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("more rows than the card holds") << 150 << false << QStringList{"Invalid Channel Map"};
        QTest::newRow("no card") << 1 << true
                                 << QStringList{test::TimeoutText,
                                                "Unable to 'Write' Channel Map.\r\n\r\n"
                                                "Check QZV device connection or status."};
    }

    void failedMapWriteSendsNoInstallerMenu()
    {
        QFETCH(int, channels);
        QFETCH(bool, silentCard);
        QFETCH(QStringList, boxes);
        test::CardFixture f;
        QVERIFY(f.started);
        // Silent for every frame, unlike the per-page queue used in fullMapKeepsTheNVRAMVersion.
        if (silentCard)
            f.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        addChannels(channels);
        loadValues(42, 12);
        test::DialogScript dialogs;
        for (const QString& box : boxes)
            dialogs.expect(box);

        writeAll(f.view);

        QVERIFY(dialogs.verify());
        QVERIFY(Program.CommError);
        // In both rows no write frame reached the card, and the installer half never started.
        QVERIFY(writtenPages(f.card).isEmpty());
        QVERIFY(!f.view.history.value(Status).contains(SendingInstaller));
        QCOMPARE(f.view.panel(Status), QString());
        QCOMPARE(f.view.cmdFrame.value(f.view.cmdFrame.size() - 1), true);
        QVERIFY(!Program.WriteAll);
    }

    // The installer half's refusal of items without a value comes before the
    // map goes: the card keeps all it holds. Which items go depends on the
    // card's layout, known from its status page.
    void itemWithoutAValueSendsNothing_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<bool>("active");   // the item without a value
        QTest::addColumn<QList<int>>("pages");   // written; empty: refused
        // Three rows are refused with the card untouched. Only an older card whose valueless item
        // is inactive gets a write, and then its summary goes to page 63 and its installer menu
        // fills pages 58 to 60.
        QTest::newRow("positional card") << false << true << QList<int>{};
        QTest::newRow("positional card, inactive item") << false << false << QList<int>{};
        QTest::newRow("older card") << true << true << QList<int>{};
        // An older card takes only the active items.
        QTest::newRow("older card, inactive item") << true << false << QList<int>{0, 63, 58, 59, 60, 63};
    }
    void itemWithoutAValueSendsNothing()
    {
        QFETCH(bool, older);
        QFETCH(bool, active);
        QFETCH(QList<int>, pages);
        test::CardFixture f;
        QVERIFY(f.started);
        // An older card is given 96 menu bytes, a positional one 128.
        test::prepareInstallerCard(f.card, older, 42, 12, QByteArray(older ? 96 : 128, char(1)), 141);
        addChannels(1);
        loadValues(42, 12);
        // Item 7 loses its value; its active flag is -1 or 0, taken from the row.
        test::setRow(7, QStringLiteral("InsVal = NULL, Iactive = ?"), {active ? -1 : 0});
        if (older)   // within the 48 pairs such a card holds
            Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET Iactive = 0 WHERE MenuNum > 10"));
        // The card's whole image before the write, kept to show that a refusal changes no byte.
        const QByteArray card = f.card.image();
        test::DialogScript dialogs;
        // The box is scripted only for the rows that are refused.
        if (pages.isEmpty())
            dialogs.expect(QStringLiteral("These Installer Menu items have no value: #7. Nothing was written to the QZV "
                                          "card.\r\nGive each of them a value, or 'Read' the Installer Menu from the "
                                          "QZV device, then 'Write' again."),
                           MsgAnswer::Ok, QStringLiteral("Error: Installer Menu Configuration"));

        writeAll(f.view);

        QVERIFY(dialogs.verify());
        QCOMPARE(writtenPages(f.card), pages);
        QCOMPARE(f.view.cmdFrame.value(f.view.cmdFrame.size() - 1), true);
        QVERIFY(!Program.WriteAll);
        QCOMPARE(f.view.panel(Status), QString());
        // The view's value ends at 0 whether or not pages went.
        QCOMPARE(f.view.value, 0);
        // The checks below hold only for a refusal.
        if (!pages.isEmpty())
            return;
        QCOMPARE(f.card.image(), card);
        QVERIFY(Program.CommError);
        QVERIFY(!f.view.history.value(Status).contains(SendingInstaller));
        QCOMPARE(Program.ChannelCount, 1);   // the document's, not the card's
    }

    // A map of 141 channels ends at byte 8 of page 57, just before the
    // card's NVRAM version: File > Write of the card's own Read gives every
    // byte back as it was. When page 57 cannot be read first, nothing goes.
    void fullMapKeepsTheNVRAMVersion_data()
    {
        QTest::addColumn<int>("page57Reply");   // cardsim::Reply
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("page 57 read") << int(cardsim::Reply::Normal) << QStringList{};
        QTest::newRow("page 57 unanswered") << int(cardsim::Reply::Silent)
                                            << QStringList{test::TimeoutText, MapWriteFailure};
        QTest::newRow("page 57 with a bad checksum") << int(cardsim::Reply::BadChecksum)
                                                     << QStringList{MapWriteFailure};
        QTest::newRow("page 57 answered by Nack") << int(cardsim::Reply::Nack) << QStringList{MapWriteFailure};
    }
    void fullMapKeepsTheNVRAMVersion()
    {
        QFETCH(int, page57Reply);
        QFETCH(QStringList, boxes);
        test::CardFixture f;
        QVERIFY(f.started);
        // With 13 image bytes per channel, 141 channels take 1833 bytes: 57 full pages of 32, then
        // 9 bytes on page 57.
        test::loadCard(f.card, test::plainChannels(141));
        // Item 0 holds 4 and item n holds n % 5, which the document takes over through the read.
        QByteArray menu(1, char(4));
        for (int n = 1; n <= 127; ++n)
            menu.append(char(n % 5));
        test::prepareInstallerCard(f.card, false, 42, 12, menu, 141);
        const QByteArray card = f.card.image();
        NoInstallerWindow installerWindow;
        test::DialogScript dialogs;
        // The document is filled from the card first, map and then installer menu; the installer
        // read sets HVMNVRAMVer to 12.
        channelMapRead(f.view);
        QVERIFY(!Program.CommError);
        QVERIFY(installer::Get_Installer(installerWindow));
        QVERIFY(dialogs.verify());
        QCOMPARE(Program.HVMNVRAMVer, 12);
        // Frames from the reads are dropped, so writtenPages and wire see only the write.
        f.card.clearFrames();
        const auto reply = cardsim::Reply(page57Reply);
        if (reply != cardsim::Reply::Normal)
            f.card.enqueueForPage(57, test::replyWith(reply), 4);
        for (const QString& box : boxes)
            dialogs.expect(box);

        writeAll(f.view);

        QVERIFY(dialogs.verify());
        // Byte 9 of page 57, right after the map's last byte, still holds version 12. In every row
        // the card's image also equals the snapshot.
        QCOMPARE(std::uint8_t(f.card.page(57).at(9)), std::uint8_t(12));
        QVERIFY(f.card.image() == card);
        QCOMPARE(f.view.cmdFrame.value(f.view.cmdFrame.size() - 1), true);
        QVERIFY(!Program.WriteAll);
        QCOMPARE(f.view.panel(Status), QString());
        if (reply != cardsim::Reply::Normal) {
            QVERIFY(Program.CommError);
            QCOMPARE(f.wire(), QStringList(4, test::readFrame(57)));
            QVERIFY(!f.view.history.value(Status).contains(SendingInstaller));
            return;
        }
        QVERIFY(!Program.CommError);
        // On success the card gets map pages 0 to 57, summary 64, installer pages 58 to 61, then
        // summary 64 again.
        QList<int> pages;
        for (int p = 0; p <= 57; ++p)
            pages << p;
        pages << 64 << 58 << 59 << 60 << 61 << 64;
        QCOMPARE(writtenPages(f.card), pages);
        // The next installer transfer still finds model 42-12.
        QVERIFY(installer::Get_Installer(installerWindow));
        QVERIFY(dialogs.verify());
        QCOMPARE(Program.CardNVRAMVer, 12);
    }

    // A LinkRequest alive during the call makes writeAll return at once: no frame goes out, no
    // status history is recorded, the command frame does not change and no dialog is shown.
    void refusedWhileARequestWaits()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        addChannels(1);
        loadValues(42, 12);
        test::DialogScript dialogs;
        const LinkRequest waiting;

        writeAll(f.view);

        QVERIFY(f.wire().isEmpty());
        QVERIFY(f.view.history.isEmpty());
        QVERIFY(f.view.cmdFrame.isEmpty());
        QVERIFY(!Program.WriteAll);
        QVERIFY(dialogs.shown().isEmpty());
    }
};

QZV_TEST_MAIN(tst_WriteAll);
#include "tst_writeall.moc"
