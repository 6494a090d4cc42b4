// The installer page layouts as codecs: bytes to item values and back.
#include "installer/InstallerLayout.h"
#include "tests/support/TestMain.h"

#include <QTest>

#include <algorithm>

using namespace qzv;

namespace {

// Joins the data of each page in the order given into one flat run, so encoder output can be
// compared with a run or fed back to a decoder.
std::vector<PageByte> runOf(const std::vector<InstallerPage>& pages)
{
    std::vector<PageByte> run;
    for (const InstallerPage& page : pages)
        run.insert(run.end(), page.data.begin(), page.data.end());
    return run;
}

// A negative entry becomes an empty PageByte (no value) and any other entry becomes that byte, so
// a test can write a run with gaps, such as {5, 1, -1}.
std::vector<PageByte> bytes(std::initializer_list<int> values)
{
    std::vector<PageByte> run;
    for (int v : values)
        run.push_back(v < 0 ? PageByte{} : PageByte(std::uint8_t(v)));
    return run;
}

// Items first..first+count-1 active, value = item number + 1.
std::vector<ItemValue> activeItems(int count, int first = 1)
{
    std::vector<ItemValue> items;
    for (int i = 0; i < count; ++i)
        items.push_back({first + i, std::uint8_t(first + i + 1)});
    return items;
}

// Items 1..LastInstallItem in ascending order; decodePairs answers in the order of this list, so
// matches[n - 1] is item n.
std::vector<int> allItems()
{
    std::vector<int> items;
    for (int n = 1; n <= LastInstallItem; ++n)
        items.push_back(n);
    return items;
}

} // namespace

class tst_InstallerLayout : public QObject {
    Q_OBJECT

private slots:
    // Item n sits at offset n of the 128-byte run, with offset 0 holding MenuItemZero, so page =
    // 58 + n / 32 and byte = n % 32; for example, item 31 is byte 31 of page 58 and item 32 opens
    // page 59.
    void positionalPlacesEveryItemAtItsOffset()
    {
        std::vector<PageByte> values;
        // Item 40 gets no value, to check that a missing value stays empty in the page instead of
        // turning into 0.
        for (int n = 1; n <= LastInstallItem; ++n)
            values.push_back(n == 40 ? PageByte{} : PageByte(std::uint8_t(n + 100)));
        // The first argument is the MenuItemZero byte, and values[0] is item 1.
        const auto pages = encodePositional(std::uint8_t(7), values);
        QCOMPARE(pages.size(), std::size_t(4));
        for (int p = 0; p < 4; ++p)
            QCOMPARE(pages[std::size_t(p)].page, 58 + p);
        QCOMPARE(pages[0].data[0], PageByte(7));                          // MenuItemZero
        QCOMPARE(pages[0].data[31], PageByte(131));                       // item 31
        QCOMPARE(pages[1].data[0], PageByte(132));                        // item 32 opens page 59
        QVERIFY(!pages[1].data[8].has_value());                           // item 40 without a value
        QCOMPARE(pages[3].data[31], PageByte(std::uint8_t(227)));         // item 127
        // Worked case: 99 = 3 * 32 + 3, so item 99 is byte 3 of page 58 + 3 = 61, and offsetOf
        // maps it back.
        QCOMPARE(InstallerPositionalLayout::pageOf(99), 61);
        QCOMPARE(InstallerPositionalLayout::byteOf(99), 3);
        QCOMPARE(InstallerPositionalLayout::offsetOf(61, 3), 99);
    }

    // The byte at offset i is (i * 37) & 0xFF, which gives 231 at offset 27, not 254, so item 27's
    // special reading of 254 does not disturb the round trip.
    void positionalRoundTrip()
    {
        std::vector<PageByte> run;
        for (int i = 0; i < InstallerPositionalLayout::Size; ++i)
            run.push_back(std::uint8_t((i * 37) & 0xFF));
        // Byte 0 becomes menuItemZero and the other 127 bytes become the item values.
        const PositionalMenu menu = decodePositional(run);
        QCOMPARE(menu.menuItemZero, run[0]);
        QCOMPARE(menu.values.size(), std::size_t(127));
        QCOMPARE(runOf(encodePositional(menu.menuItemZero, menu.values)), run);
    }

    // There are 200 values but only 127 items, and the encoder still stops at four pages, 58..61.
    void positionalNeverGoesPastPage61()
    {
        const std::vector<PageByte> tooMany(200, std::uint8_t(1));
        const auto pages = encodePositional(std::uint8_t(0), tooMany);
        QCOMPARE(pages.size(), std::size_t(4));
        QCOMPARE(pages.back().page, 61);
    }

    // Only item 27's byte 254 reads as 2; its 255 and 1 pass through unchanged, and item 26's 254
    // stays 254.
    void itemTwentySevenReadsTwoForTwoFiftyFour_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("value");
        QTest::newRow("27 254") << 27 << 254 << 2;
        QTest::newRow("27 255") << 27 << 255 << 255;
        QTest::newRow("27 1") << 27 << 1 << 1;
        QTest::newRow("26 254") << 26 << 254 << 254;
    }
    void itemTwentySevenReadsTwoForTwoFiftyFour()
    {
        QFETCH(int, item);
        QFETCH(int, byte);
        QFETCH(int, value);
        QCOMPARE(int(fromCardByte(item, std::uint8_t(byte))), value);
    }

    // Each 32-byte page holds 16 (item, value) slots, so the three pages take 48 pairs; for
    // example, 127 active items leave 127 - 48 = 79 left out.
    void pairsPages_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("pairsOn58");
        QTest::addColumn<int>("pairsOn59");
        QTest::addColumn<int>("pairsOn60");
        QTest::addColumn<int>("leftOut");
        QTest::newRow("none") << 0 << 1 << 0 << 0 << 0 << 0;
        QTest::newRow("three") << 3 << 1 << 3 << 0 << 0 << 0;
        QTest::newRow("16 ending with 127") << 16 << 112 << 16 << 0 << 0 << 0;
        QTest::newRow("17") << 17 << 1 << 16 << 1 << 0 << 0;
        QTest::newRow("48") << 48 << 1 << 16 << 16 << 16 << 0;
        QTest::newRow("49") << 49 << 1 << 16 << 16 << 16 << 1;
        QTest::newRow("127") << 127 << 1 << 16 << 16 << 16 << 79;
    }
    void pairsPages()
    {
        QFETCH(int, active);
        QFETCH(int, first);
        QFETCH(int, leftOut);
        QFETCH(int, pairsOn58);
        QFETCH(int, pairsOn59);
        QFETCH(int, pairsOn60);
        // The expected pair count per page, indexed by p for pages 58, 59 and 60.
        const int expected[3] = {pairsOn58, pairsOn59, pairsOn60};
        const auto items = activeItems(active, first);
        // encodePairs fills the pages with pairs in the order of the items and returns the items
        // that did not fit in leftOut.
        const PairsPages result = encodePairs(items);

        // There are always three pages, even with no active items.
        QCOMPARE(result.pages.size(), std::size_t(3));
        int next = 0;
        for (int p = 0; p < 3; ++p) {
            const InstallerPage& page = result.pages[std::size_t(p)];
            QCOMPARE(page.page, 58 + p);
            // Slot k is bytes 2k (item number) and 2k + 1 (value); filled slots take the items in
            // order across the pages.
            for (int slot = 0; slot < 16; ++slot) {
                const PageByte item = page.data[std::size_t(slot * 2)];
                const PageByte value = page.data[std::size_t(slot * 2 + 1)];
                if (slot < expected[p]) {
                    QCOMPARE(item, PageByte(std::uint8_t(items[std::size_t(next)].item)));
                    QCOMPARE(value, items[std::size_t(next)].value);
                    ++next;
                } else {
                    // Unused slots hold 255 in both bytes.
                    QCOMPARE(item, PageByte(255));
                    QCOMPARE(value, PageByte(255));
                }
            }
        }
        QCOMPARE(int(result.leftOut.size()), leftOut);
        // The left-out items start with the 49th, items[48], in order.
        if (leftOut > 0)
            QCOMPARE(result.leftOut.front(), items[48].item);
    }

    void pairsRoundTripThroughTheTableWalk()
    {
        // The items are in ascending order and include a value of 0 (item 1) and an item with no
        // value (item 99); only these four should decode as paired.
        std::vector<ItemValue> items{{1, std::uint8_t(0)}, {27, std::uint8_t(3)}, {99, PageByte{}}, {127, std::uint8_t(9)}};
        const auto run = runOf(encodePairs(items).pages);
        const auto all = allItems();
        const auto matches = decodePairs(run, all);
        QCOMPARE(matches.size(), all.size());
        for (int n = 1; n <= LastInstallItem; ++n) {
            const PairMatch& m = matches[std::size_t(n - 1)];
            const auto it = std::find_if(items.begin(), items.end(), [n](const ItemValue& v) { return v.item == n; });
            QCOMPARE(m.paired, it != items.end());
            // For item 99 the decoded value must also be empty.
            if (m.paired)
                QCOMPARE(m.value, it->value);
        }
    }

    void pairsOutOfOrderStallsTheCursor()
    {
        // (5, 1), (3, 2), (7, 3): item 5 is read; 3 is never matched and 7 behind it is lost.
        auto run = bytes({5, 1, 3, 2, 7, 3});
        // Pads the run with 255 to the full size of the pairs layout, as for unused slots.
        run.resize(InstallerPairsLayout::Size, std::uint8_t(255));
        const auto matches = decodePairs(run, allItems());
        // The matches follow allItems, so index 4 is item 5, index 2 is item 3 and index 6 is item
        // 7.
        QVERIFY(matches[4].paired);
        QCOMPARE(matches[4].value, PageByte(1));
        QVERIFY(!matches[2].paired);
        QVERIFY(!matches[6].paired);
    }

    void pairsBeyondPageSixtyAreNeverRead()
    {
        // 48 pairs fill the three pages; a 49th pair on page 61 is not looked at.
        auto run = runOf(encodePairs(activeItems(48)).pages);
        // The bytes 49 and 50 form a pair just after the three encoded pages.
        run.push_back(std::uint8_t(49));
        run.push_back(std::uint8_t(50));
        const auto matches = decodePairs(run, allItems());
        QVERIFY(matches[47].paired);
        // Index 47 is item 48, the last read; index 48 is item 49.
        QVERIFY(!matches[48].paired);
    }
};

QZV_TEST_GUILESS_MAIN(tst_InstallerLayout);
#include "tst_installerlayout.moc"
