// The configuration list: the staging table bounded by profile keys, the
// list items, the counts of modified installer items and the checksums.
#include "appliance/RXQList.h"
#include "appliance/RXQTable.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "tests/appliance/RXQTestRows.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;

namespace {

using Bytes = std::array<std::optional<int>, 128>;
using ItemValues = QList<std::pair<int, int>>;   // item, value

using test::rxqRow;
// Forwards to the shared test row builder; with `fill` left at 0, every data byte of the page
// starts at 0.
RXQRow row(int chassis, int version, int page, int fill = 0) { return rxqRow(chassis, version, page, fill); }
RXQRow summary(int channels) { return test::rxqSummary(channels); }

// Every item at its model's template default.
QList<RXQRow> installer(int chassis, int version, int pages = 4)
{
    // Builds a profile with no modified items over `pages` consecutive pages; `installer(42, 13,
    // 2)` below gives a profile two pages short of the usual four.
    return test::rxqInstallerProfile(chassis, version, {}, pages);
}

// Lists every staged row as its "chassis version page" key text, in the order `readRXQRows`
// returns them. The comparisons against numerically ordered lists rely on that order.
QStringList keys()
{
    QStringList result;
    for (const RXQRow& r : readRXQRows())
        result << ProfileKey{r.ChassisID, r.HVMNVRAMVer, r.page}.text();
    return result;
}

// Gives items 1 through 127, each with default 0; there is no item 0, which is why byte 0 never
// counts. Iactive is -1 for an active item and 0 for one listed in `inactive`.
QList<InstallRow> zeroTemplate(const QList<int>& inactive = {})
{
    QList<InstallRow> items;
    for (int k = 1; k <= 127; ++k) {
        InstallRow item;
        item.MenuNum = k;
        item.InsDefault = 0;
        item.Iactive = inactive.contains(k) ? 0 : -1;
        items.append(item);
    }
    return items;
}

} // namespace

class tst_RXQList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void checksumsCountEmptyBytesAsZero()
    {
        test::TestEnvironment env;
        RXQRow empty = row(42, 12, 58);
        // Every byte is empty except byte 4, so the page's checksum depends only on its key and
        // that one 7.
        empty.Data.fill(std::nullopt);
        empty.Data[4] = 7;
        RXQRow twelve = summary(12);
        // Zeroed so the stored value after `RXQ_Checksum_Calc` can only come from the calculation.
        twelve.checksum = 0;
        insertRXQRows({twelve, empty});
        RXQ_Checksum_Calc();
        const QList<RXQRow> rows = readRXQRows();
        // The sum is taken modulo 256 and subtracted from 255: 8236 - 32 x 256 = 44, and 255 - 44
        // = 211.
        QCOMPARE(rows.at(0).checksum, 211);   // 0 + 255 + 64 + 31 x 255 + 12 = 8236
        QCOMPARE(rows.at(1).checksum, 255 - (42 + 12 + 58 + 7));
    }

    void keyIsUniqueAndValuesAreBytes()
    {
        test::TestEnvironment env;
        insertRXQRows({summary(0)});
        // The second batch collides with the first summary's key. Afterwards only the first row is
        // left, so a failing batch adds none of its rows, not even `row(42, 12, 58)`.
        QVERIFY_THROWS_EXCEPTION(DbError, insertRXQRows({row(42, 12, 58), summary(1)}));
        RXQRow big = row(42, 12, 58);
        // Values must fit a byte; 256 is refused like a duplicate key.
        big.Data[3] = 256;
        QVERIFY_THROWS_EXCEPTION(DbError, insertRXQRows({big}));
        QCOMPARE(keys(), QStringList{QStringLiteral("0 255 64")});
    }

    void deleteTouchesOnlyTheProfilesKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("hasMap");
        const QStringList all{"0 255 0", "0 255 1", "0 255 58", "0 255 64", "42 12 58", "42 12 59", "42 12 60",
                              "42 12 61", "42 13 58", "42 13 59", "50 3 142", "50 3 143"};
        // Each expected remainder is the full key set minus the rows one deletion should take.
        const auto without = [&all](const QStringList& gone) {
            QStringList left = all;
            for (const QString& key : gone)
                left.removeAll(key);
            return left;
        };
        // Deleting the map takes its pages 0, 1 and 64 but keeps "0 255 58", and it is the only
        // row that clears the map flag.
        QTest::newRow("channel map") << "0 255 64" << without({"0 255 0", "0 255 1", "0 255 64"}) << false;
        QTest::newRow("installer profile") << "42 12 58" << without({"42 12 58", "42 12 59", "42 12 60", "42 12 61"})
                                           << true;
        // The profile with only pages 58 and 59 loses just those two; the following "50 3 142"
        // profile stays.
        QTest::newRow("installer profile short of rows, next one kept")
            << "42 13 58" << without({"42 13 58", "42 13 59"}) << true;
        QTest::newRow("TV profile") << "50 3 142" << without({"50 3 142", "50 3 143"}) << true;
        QTest::newRow("no such profile") << "7 7 58" << all << true;
        // Only a key that starts a profile deletes anything; page 59 alone matches none.
        QTest::newRow("a page that starts no profile") << "42 12 59" << all << true;
    }
    void deleteTouchesOnlyTheProfilesKey()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, left);
        QFETCH(bool, hasMap);
        test::TestEnvironment env;
        insertRXQRows({row(0, 255, 0), row(0, 255, 1), row(0, 255, 58), summary(2)});
        insertRXQRows(installer(42, 12));
        insertRXQRows(installer(42, 13, 2));
        insertRXQRows({row(50, 3, 142), row(50, 3, 143)});
        // Both flags start true so each row shows what `Delete_RXQ_Item` changes. The saved flag
        // is cleared even when nothing was deleted.
        Program.RXQListHasMap = true;
        Program.RXQListSaved = true;
        Delete_RXQ_Item(key);
        QCOMPARE(keys(), left);
        QCOMPARE(Program.RXQListHasMap, hasMap);
        QVERIFY(!Program.RXQListSaved);
    }

    void listsOneItemPerProfile()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        // The map is listed once, under its summary page's key "0 255 64", and its text takes the
        // channel count from the summary row.
        insertRXQRows({row(0, 255, 0), summary(2)});
        insertRXQRows(installer(42, 11));
        QList<RXQRow> changed = installer(42, 12);
        // A single byte away from the template default makes the profile read "1 Item Mod".
        changed[0].Data[5] = 9;
        insertRXQRows(changed);
        insertRXQRows({row(50, 3, 142), row(50, 3, 143)});
        // Starts false so the check below shows `buildRXQList` setting the flag when it meets a
        // map.
        Program.RXQListHasMap = false;
        const QList<RXQListItem> items = buildRXQList();
        QStringList shown;
        for (const RXQListItem& item : items)
            shown << item.key + QLatin1Char('|') + item.text;
        QCOMPARE(shown, (QStringList{"0 255 64|2 Mapped Channels", "42 11 58|IM (Items Default) HX-3200 Series v11",
                                     // Version 255 is no wildcard in the list: the generic template counts.
                                     "42 12 58|IM (1 Item Mod) Unknown Model", "50 3 142|TVPQ 55 Revision 3"}));
        QVERIFY(Program.RXQListHasMap);
    }

    void emptyMapIsStillAChannelMap()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        // A summary row with 0 channels and no map pages still lists as a map and sets the flag.
        insertRXQRows({summary(0)});
        const QList<RXQListItem> items = buildRXQList();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().text, QStringLiteral("0 Mapped Channels"));
        QVERIFY(Program.RXQListHasMap);
        Delete_RXQ_Item(QStringLiteral("0 255 64"));
        QVERIFY(buildRXQList().isEmpty());
        QVERIFY(!Program.RXQListHasMap);
    }

    void missingOrShortTemplateIsReported_data()
    {
        QTest::addColumn<QString>("damage");
        // Both the missing table and one cut short at item 100 lead to the same report.
        QTest::newRow("missing") << "DROP TABLE Template_HX";
        QTest::newRow("short") << "DELETE FROM Template_HX WHERE MenuNum > 100";
    }
    void missingOrShortTemplateIsReported()
    {
        QFETCH(QString, damage);
        test::TestEnvironment env;
        insertRXQRows(installer(42, 11));
        Database(Program.DefaultsDBPath).exec(damage);
        test::DialogScript dialogs;
        dialogs.expect({}, MsgAnswer::Ok, QStringLiteral("Installer Menu Template"));
        const QList<RXQListItem> items = buildRXQList();
        QVERIFY(dialogs.verify());
        QVERIFY(dialogs.shown().first().text.contains(QStringLiteral("Template_HX")));
        QCOMPARE(items.size(), 1);
        // Without a usable template no count can be made, so the item text has no "(... Mod)"
        // part.
        QCOMPARE(items.first().text, QStringLiteral("IM HX-3200 Series v11"));
    }

    void profileCount_data()
    {
        QTest::addColumn<ItemValues>("values");
        QTest::addColumn<QList<int>>("inactive");
        QTest::addColumn<QList<int>>("emptyItems");
        QTest::addColumn<int>("count");
        QTest::newRow("all default") << ItemValues{} << QList<int>{} << QList<int>{} << 0;
        QTest::newRow("plain items") << ItemValues{{1, 3}, {127, 1}} << QList<int>{} << QList<int>{} << 2;
        QTest::newRow("byte 0 is no item") << ItemValues{{0, 9}} << QList<int>{} << QList<int>{} << 0;
        // With item 4 at 0 (an aux start) byte 46 counts. With item 4 at 5 (a channel start) byte
        // 104 counts instead, and item 4 counts for itself.
        QTest::newRow("46 counts after an aux start") << ItemValues{{46, 2}} << QList<int>{} << QList<int>{} << 1;
        QTest::newRow("46 not after a channel start") << ItemValues{{4, 5}, {46, 2}} << QList<int>{} << QList<int>{} << 1;
        QTest::newRow("104 after a channel start") << ItemValues{{4, 5}, {104, 2}} << QList<int>{} << QList<int>{} << 2;
        // Item 4 at 255 is neither start: it counts as modified, but 104 does not.
        QTest::newRow("104 not after 255") << ItemValues{{4, 255}, {104, 2}} << QList<int>{} << QList<int>{} << 1;
        QTest::newRow("empty item 4 is a channel start")
            << ItemValues{{104, 2}} << QList<int>{} << QList<int>{4} << 1;
        QTest::newRow("98 needs item 119") << ItemValues{{98, 1}} << QList<int>{} << QList<int>{} << 0;
        // Byte 98 needs item 119 set, even when 119 is inactive; the inactive 119 is not counted
        // itself.
        QTest::newRow("98 with item 119 inactive but set") << ItemValues{{98, 1}, {119, 3}} << QList<int>{119}
                                                           << QList<int>{} << 1;
        QTest::newRow("121 and 122 with the data channel on")
            << ItemValues{{119, 1}, {121, 5}, {122, 6}} << QList<int>{} << QList<int>{} << 3;
        // Byte 122 counts only when 121 is not 128, so here 119 and 121 give 2.
        QTest::newRow("122 not after 121 of 128") << ItemValues{{119, 1}, {121, 128}, {122, 6}} << QList<int>{}
                                                  << QList<int>{} << 2;
        QTest::newRow("nothing after the data channel off") << ItemValues{{121, 5}, {122, 6}} << QList<int>{}
                                                            << QList<int>{} << 0;
        QTest::newRow("item 119 inactive: neither 121 nor 122")
            << ItemValues{{119, 1}, {121, 5}, {122, 6}} << QList<int>{119} << QList<int>{} << 0;
        // An empty item 119 counts as the data channel on, so 121 counts while the empty 119 does
        // not.
        QTest::newRow("empty item 119 is data channel on")
            << ItemValues{{121, 5}} << QList<int>{} << QList<int>{119} << 1;
        QTest::newRow("inactive and empty items never count")
            << ItemValues{{7, 1}} << QList<int>{7} << QList<int>{8} << 0;
    }
    void profileCount()
    {
        QFETCH(ItemValues, values);
        QFETCH(QList<int>, inactive);
        QFETCH(QList<int>, emptyItems);
        QFETCH(int, count);
        Bytes bytes;
        // Every byte starts at the template default 0, so only the listed items differ. Empty
        // items are applied last and override any value given for the same item.
        bytes.fill(0);
        for (const auto& [item, value] : values)
            bytes[static_cast<std::size_t>(item)] = value;
        for (int item : emptyItems)
            bytes[static_cast<std::size_t>(item)] = std::nullopt;
        QCOMPARE(countProfileModified(bytes, zeroTemplate(inactive)), count);
    }

    void documentCount_data()
    {
        QTest::addColumn<ItemValues>("values");
        QTest::addColumn<QList<int>>("inactive");
        QTest::addColumn<int>("count");
        QTest::newRow("all default") << ItemValues{} << QList<int>{} << 0;
        QTest::newRow("aux start: 46 counts, 104 not") << ItemValues{{46, 2}, {104, 3}} << QList<int>{} << 1;
        QTest::newRow("channel start: 104 counts, 46 not") << ItemValues{{4, 5}, {46, 2}, {104, 3}} << QList<int>{} << 2;
        QTest::newRow("item 4 inactive: neither") << ItemValues{{4, 5}, {46, 2}, {104, 3}} << QList<int>{4} << 0;
        QTest::newRow("data channel off: 98, 121, 122 never") << ItemValues{{98, 1}, {121, 5}, {122, 6}}
                                                              << QList<int>{} << 0;
        QTest::newRow("data channel on") << ItemValues{{119, 1}, {98, 1}, {121, 5}, {122, 6}} << QList<int>{} << 4;
        QTest::newRow("121 of 128: 122 not") << ItemValues{{119, 1}, {121, 128}, {122, 6}} << QList<int>{} << 2;
        // Unlike the profile count, an inactive 119 does not block 121 and 122 here; both count,
        // giving 2.
        QTest::newRow("119 inactive: 121 alone decides") << ItemValues{{121, 5}, {122, 6}} << QList<int>{119} << 2;
        // Byte 98 reads 119's value even though 119 is inactive: 98 counts, 119 does not.
        QTest::newRow("98 reads item 119 also inactive") << ItemValues{{119, 1}, {98, 1}} << QList<int>{119} << 1;
    }
    void documentCount()
    {
        QFETCH(ItemValues, values);
        QFETCH(QList<int>, inactive);
        QFETCH(int, count);
        test::TestEnvironment env;
        {
            // The work connection lives only in this block, so it is closed before
            // `countModifiedInstallItems` reads the table.
            Database work(Program.WorkDBPath);
            // Resets every item to an active item equal to its default of 0, so only the rows' own
            // values differ.
            work.exec(QStringLiteral("UPDATE Install SET InsVal = 0, InsDefault = 0, Iactive = -1"));
            // An active item without a value never counts.
            work.exec(QStringLiteral("UPDATE Install SET InsVal = NULL, InsDefault = 5 WHERE MenuNum = 60"));
            for (const auto& [item, value] : values)
                work.exec(QStringLiteral("UPDATE Install SET InsVal = ? WHERE MenuNum = ?"), {value, item});
            for (int item : inactive)
                work.exec(QStringLiteral("UPDATE Install SET Iactive = 0 WHERE MenuNum = ?"), {item});
        }
        QCOMPARE(countModifiedInstallItems(), count);
    }

    void modifiedTexts()
    {
        // One item takes the singular "Item"; zero and two take "Items", and zero reads "Default"
        // instead of "Mod".
        QCOMPARE(modifiedText(0), QStringLiteral(" (Items Default)"));
        QCOMPARE(modifiedText(1), QStringLiteral(" (1 Item Mod)"));
        QCOMPARE(modifiedText(2), QStringLiteral(" (2 Items Mod)"));
    }

    void keysParse()
    {
        QCOMPARE(ProfileKey::parse(QStringLiteral("0 255 64")), std::optional<ProfileKey>(MapKey));
        // Parsing is strict: a doubled space, a missing field or an empty string each give no key.
        QVERIFY(!ProfileKey::parse(QStringLiteral("0  255 64")));
        QVERIFY(!ProfileKey::parse(QStringLiteral("0 255")));
        QVERIFY(!ProfileKey::parse(QString()));
    }
};

// Runs the tests under an application with no GUI, unlike the tool window tests.
QZV_TEST_GUILESS_MAIN(tst_RXQList);
#include "tst_rxqlist.moc"
