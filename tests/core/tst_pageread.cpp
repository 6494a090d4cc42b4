// Page reads and the status page, against the simulated card.
#include "core/PageRead.h"
#include "core/ProgramState.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;

namespace {

// Status bytes on the card's status page.
void setStatus(cardsim::CardSimulator& card, int page, int chassis, int channels)
{
    // The card's status byte for chassis is at 26 and the channel count is at 29, on whichever
    // page the card uses for status.
    card.setByte(page, 26, std::uint8_t(chassis));
    card.setByte(page, 29, std::uint8_t(channels));
}

} // namespace

class tst_PageRead : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // With the LastPage operation, reading page 64 sets NewStatusPage, takes the chassis and
    // channel count from the page and then clears the operation.
    void statusOnPage64()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        setStatus(f.card, 64, 42, 12);
        Program.Operation = QStringLiteral("LastPage");
        int page = 64;

        Read_Page(page);

        QVERIFY(!Program.CommError);
        QCOMPARE(f.wire(), QStringList{QStringLiteral("F2 40 32")});
        QCOMPARE(page, 64);
        QVERIFY(Program.NewStatusPage);
        QCOMPARE(Program.CardChassisID, 42);
        QCOMPARE(Program.ChannelCount, 12);
        QCOMPARE(Program.Operation, QString());
        QCOMPARE(Program.PageImage[24], std::optional<std::uint8_t>(0xAA));
    }

    // Page 64 is given different values (99) so the check shows they came from page 63 after the
    // fall-back. The wire shows the page 64 request and then the page 63 request.
    void olderCardFallsBackToPage63()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        f.card.makeOlderCard();
        setStatus(f.card, 63, 17, 3);
        setStatus(f.card, 64, 99, 99);
        Program.NewStatusPage = true;
        Program.Operation = QStringLiteral("LastPage");
        int page = 64;

        Read_Page(page);

        QVERIFY(!Program.CommError);
        QCOMPARE(f.wire(), (QStringList{QStringLiteral("F2 40 32"), QStringLiteral("F2 3F 31")}));
        QCOMPARE(page, 63);
        QVERIFY(!Program.NewStatusPage);
        QCOMPARE(Program.CardChassisID, 17);
        QCOMPARE(Program.ChannelCount, 3);
        QCOMPARE(Program.Operation, QString());
    }

    void workingMapKeepsItsCount_data()
    {
        QTest::addColumn<bool>("mapPresent");
        QTest::addColumn<int>("count");
        QTest::newRow("map present: count kept") << true << 5;
        QTest::newRow("no map: the card's count") << false << 12;
    }

    // While a map is present the stored channel count stays as it is. The chassis is always taken
    // from the card.
    void workingMapKeepsItsCount()
    {
        QFETCH(bool, mapPresent);
        QFETCH(int, count);
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        setStatus(f.card, 64, 42, 12);
        Program.MapPresent = mapPresent;
        Program.ChannelCount = 5;
        Program.Operation = QStringLiteral("LastPage");
        int page = 64;

        Read_Page(page);

        QCOMPARE(Program.ChannelCount, count);
        QCOMPARE(Program.CardChassisID, 42);
    }

    // The counting page holds 0x30..0x4F, so byte 9 of page 57 (0x30 + 9 = 0x39) becomes
    // CardNVRAMVer and the operation is left set. Page 57's bytes go into the image from index 32,
    // and index 0 stays empty.
    void nvramVersionFromPage57()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        f.card.setPage(57, test::countingPage(0x30));
        Program.Operation = QStringLiteral("HVMNVRAMVer");
        int page = 57;

        Read_Page(page);

        QVERIFY(!Program.CommError);
        QCOMPARE(Program.CardNVRAMVer, 0x39);
        QCOMPARE(Program.Operation, QStringLiteral("HVMNVRAMVer"));
        QCOMPARE(Program.PageImage[32], std::optional<std::uint8_t>(0x30));
        QVERIFY(!Program.PageImage[0]);
    }

    // With no operation set, the read only fills image bytes 0..31 (1..32). It neither falls back
    // to page 63 nor changes any status field.
    void untaggedReadDecodesNothing()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        f.card.makeOlderCard();   // page 64 unmarked: still no fall-back
        f.card.setPage(64, test::countingPage(1));
        Program.NewStatusPage = true;
        Program.CardChassisID = 8;
        Program.ChannelCount = 9;
        int page = 64;

        Read_Page(page);

        QVERIFY(!Program.CommError);
        QCOMPARE(f.card.frames().size(), 1);
        QCOMPARE(page, 64);
        QCOMPARE(Program.PageImage[0], std::optional<std::uint8_t>(1));
        QCOMPARE(Program.PageImage[31], std::optional<std::uint8_t>(32));
        QVERIFY(Program.NewStatusPage);
        QCOMPARE(Program.CardChassisID, 8);
        QCOMPARE(Program.ChannelCount, 9);
    }

    // A silent card shows the time-out box and sets CommError. Page, NewStatusPage, chassis and
    // operation all keep their earlier values.
    void failedStatusReadDecodesNothing()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        dialogs.expect(test::TimeoutText);
        f.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        Program.NewStatusPage = true;
        Program.CardChassisID = 8;
        Program.Operation = QStringLiteral("LastPage");
        int page = 64;

        Read_Page(page);

        QVERIFY(Program.CommError);
        QCOMPARE(page, 64);
        QVERIFY(Program.NewStatusPage);
        QCOMPARE(Program.CardChassisID, 8);
        QCOMPARE(Program.Operation, QStringLiteral("LastPage"));
    }

    // Page 64 is answered once, then every request for page 63 goes unanswered, four times. page
    // and NewStatusPage have already moved to 63 and false, while chassis and channel count keep
    // their earlier values.
    void failedFallBackLeavesPage63()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        dialogs.expect(test::TimeoutText);
        f.card.makeOlderCard();
        f.card.enqueue(cardsim::Behaviour{});
        f.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        Program.NewStatusPage = true;
        Program.CardChassisID = 8;
        Program.ChannelCount = 9;
        Program.Operation = QStringLiteral("LastPage");
        int page = 64;

        Read_Page(page);

        QVERIFY(Program.CommError);
        QCOMPARE(f.wire(), QStringList{QStringLiteral("F2 40 32")} + QStringList(4, QStringLiteral("F2 3F 31")));
        QCOMPARE(page, 63);
        QVERIFY(!Program.NewStatusPage);
        QCOMPARE(Program.CardChassisID, 8);
        QCOMPARE(Program.ChannelCount, 9);
    }
};

QZV_TEST_GUILESS_MAIN(tst_PageRead);
#include "tst_pageread.moc"
