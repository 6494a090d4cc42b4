// The installer pages between PageImage, table Install and the page queue.
#include "core/Database.h"
#include "core/PageQueue.h"
#include "core/ProgramState.h"
#include "installer/InstallerPages.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QTest>

#include <algorithm>

using namespace qzv;
using namespace qzv::installer;

namespace {

// Copies bytes into Program.PageImage from the given offset; offset 0 is where the Store functions
// start reading, byte 0 of page 58.
void putImage(int offset, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size(); ++i)
        Program.PageImage[std::size_t(offset + i)] = std::uint8_t(bytes.at(i));
}

// Writes one (item, value) byte pair per entry and pads the rest with 0xFF up to 96 bytes, the
// size of three 32-byte pages.
QByteArray pairsImage(const QList<QPair<int, int>>& pairs)
{
    QByteArray bytes;
    for (const auto& [item, value] : pairs) {
        bytes.append(char(item));
        bytes.append(char(value));
    }
    bytes.append(QByteArray(96 - bytes.size(), char(0xFF)));
    return bytes;
}

// Opens the working database for each statement, so every call works on the database at
// Program.WorkDBPath at that moment.
void exec(const QString& sql, const QVariantList& binds = {})
{
    Database work(Program.WorkDBPath);
    work.exec(sql, binds);
}

QVariantList installColumn(const QString& field)
{
    // The rows are ordered by MenuNum, so index n - 1 is item n for the 127 rows of Install.
    return test::column(Program.WorkDBPath, QStringLiteral("SELECT %1 FROM Install ORDER BY MenuNum").arg(field));
}

struct RawRow {
    int command = 0;
    int page = 0;
    QVariantList data;
};

// Reads the queue table raw in insertion order: its command, its page and the 32 data fields of
// each row.
QList<RawRow> rawRows()
{
    Database work(Program.WorkDBPath);
    QString fields;
    for (int i = 0; i < 32; ++i)
        fields += QStringLiteral(", Data%1").arg(i);
    // The field list is built as ", Data0" through ", Data31" and added after page.
    QSqlQuery q = work.exec(QStringLiteral("SELECT Command, page%1 FROM raw ORDER BY rowid").arg(fields));
    QList<RawRow> rows;
    while (q.next()) {
        RawRow row{q.value(0).toInt(), q.value(1).toInt(), {}};
        for (int i = 0; i < 32; ++i)
            row.data << q.value(2 + i);
        rows << row;
    }
    return rows;
}

// Flattens the data fields of all rows into one byte run; an empty (null) field becomes 0 through
// toInt.
QByteArray rawBytes()
{
    QByteArray bytes;
    for (const RawRow& row : rawRows())
        for (const QVariant& v : row.data)
            bytes.append(char(v.toInt()));
    return bytes;
}

// Items first..first+count-1 active with value 7, every other item inactive.
void activate(int count, int first = 1)
{
    // Makes every item inactive with value 3 first, so only the range set next is active.
    exec(QStringLiteral("UPDATE Install SET Iactive = 0, InsVal = 3"));
    // The range is half open: first up to first + count - 1, with -1 as the active flag and 7 as
    // the value.
    exec(QStringLiteral("UPDATE Install SET Iactive = -1, InsVal = 7 WHERE MenuNum >= ? AND MenuNum < ?"),
         {first, first + count});
}

} // namespace

class tst_InstallerPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::initTestApplication(); }

    // Builds a 128-byte run: byte 0 is MenuItemZero and item n is byte n.
    void positionalStoreTakesEveryItemAndMenuItemZero()
    {
        test::TestEnvironment env;
        QByteArray run;
        for (int i = 0; i < 128; ++i)
            run.append(char(i == 27 ? 254 : (i * 3) & 0xFF));
        run[0] = char(9);
        putImage(0, run);
        const QVariantList activeBefore = installColumn(QStringLiteral("Iactive"));
        Store_Item_Positional();

        QCOMPARE(Program.MenuItemZero, 9);
        QVERIFY(Program.InstallPresent);
        const QVariantList values = installColumn(QStringLiteral("InsVal"));
        QCOMPARE(values.size(), 127);
        QCOMPARE(values.at(0).toInt(), 3);        // item 1
        QCOMPARE(values.at(26).toInt(), 2);       // item 27's 254
        // Item 127 is 381 & 0xFF = 125.
        QCOMPARE(values.at(126).toInt(), (127 * 3) & 0xFF);
        // Which items are active is the template's business.
        QCOMPARE(installColumn(QStringLiteral("Iactive")), activeBefore);

        // Built again: the same 128 bytes, but item 27 now 2.
        Clear_Raw();
        // After Clear_Raw empties the queue, the build adds one row per page with command 243
        // (0xF3).
        Build_Raw_Positional();
        const QList<RawRow> rows = rawRows();
        QCOMPARE(rows.size(), 4);
        for (int p = 0; p < 4; ++p) {
            QCOMPARE(rows[p].command, 243);
            QCOMPARE(rows[p].page, 58 + p);
        }
        QByteArray expected = run;
        // Only item 27 differs from the stored bytes, because its 254 was stored as 2.
        expected[27] = char(2);
        QCOMPARE(rawBytes(), expected);
    }

    // A fresh environment has no item values, so only the MenuItemZero byte is set.
    void positionalBuildOfNullValuesLeavesFieldsEmpty()
    {
        test::TestEnvironment env;
        Program.MenuItemZero = 5;
        Build_Raw_Positional();
        const QList<RawRow> rows = rawRows();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].data.at(0).toInt(), 5);
        QVERIFY(rows[0].data.at(1).isNull());
        QVERIFY(rows[3].data.at(31).isNull());
        // The queue counts an empty field as 0.
        Raw_Checksum_Calc();
        // Each checksum is (243 + page + data bytes) & 0xFF with empty fields as 0; for example,
        // page 58 gives 243 + 58 + 5 = 306, and 306 & 0xFF = 50.
        QCOMPARE(test::column(Program.WorkDBPath, QStringLiteral("SELECT checksum FROM raw ORDER BY rowid")),
                 QVariantList({(243 + 58 + 5) & 0xFF, (243 + 59) & 0xFF, (243 + 60) & 0xFF, (243 + 61) & 0xFF}));
    }

    // In "out of order", the pair (5, 6) is read, item 3 behind it is never matched, and item 7
    // after it is lost as well.
    void pairsStore_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QList<int>>("active");   // items read back active, value = item + 1
        QTest::newRow("one pair") << pairsImage({{3, 4}}) << QList<int>{3};
        QTest::newRow("out of order") << pairsImage({{5, 6}, {3, 4}, {7, 8}}) << QList<int>{5};
        QTest::newRow("item 27's 254") << pairsImage({{27, 254}}) << QList<int>{27};
        QTest::newRow("no pair") << pairsImage({}) << QList<int>{};
        QList<QPair<int, int>> full;
        QList<int> first48;
        for (int item = 1; item <= 48; ++item) {
            full << qMakePair(item, item + 1);
            first48 << item;
        }
        QTest::newRow("48 pairs") << pairsImage(full) << first48;
    }
    void pairsStore()
    {
        QFETCH(QByteArray, image);
        QFETCH(QList<int>, active);
        test::TestEnvironment env;
        // Gives every item a default of MenuNum + 100 and a stale value of 1, so an item read as
        // inactive must show n + 100.
        exec(QStringLiteral("UPDATE Install SET InsDefault = MenuNum + 100, InsVal = 1"));
        putImage(0, image);
        // A 49th pair behind page 60 is never looked at.
        putImage(96, QByteArray::fromHex("3132"));
        Store_Item_Pairs();

        const QVariantList values = installColumn(QStringLiteral("InsVal"));
        const QVariantList flags = installColumn(QStringLiteral("Iactive"));
        for (int item = 1; item <= 127; ++item) {
            const bool isActive = active.contains(item);
            QCOMPARE(flags.at(item - 1).toInt() != 0, isActive);
            // Only the row "item 27's 254" has item 27 active with byte 254, which is stored as 2.
            const bool special = item == 27 && QByteArray(QTest::currentDataTag()) == "item 27's 254";
            const int expected = isActive ? (special ? 2 : item + 1) : item + 100;
            QCOMPARE(values.at(item - 1).toInt(), expected);
        }
        QVERIFY(Program.InstallPresent);
    }

    // With no pairs and no defaults in a fresh environment, every value stays null and
    // InstallPresent stays false.
    void pairsStoreWithoutDefaultsLeavesNoValue()
    {
        test::TestEnvironment env;
        putImage(0, pairsImage({}));
        Store_Item_Pairs();
        const QVariantList values = installColumn(QStringLiteral("InsVal"));
        QVERIFY(std::all_of(values.begin(), values.end(), [](const QVariant& v) { return v.isNull(); }));
        QVERIFY(!Program.InstallPresent);
    }

    // Each row gives the items made active (count from first), how many pairs are written and
    // which items are returned as not written.
    void pairsBuild_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("pairs");
        QTest::addColumn<QList<int>>("leftOut");
        QTest::newRow("none") << 0 << 1 << 0 << QList<int>{};
        QTest::newRow("16 ending with 127") << 16 << 112 << 16 << QList<int>{};
        QTest::newRow("48") << 48 << 1 << 48 << QList<int>{};
        QTest::newRow("50") << 50 << 1 << 48 << QList<int>{49, 50};
    }
    void pairsBuild()
    {
        QFETCH(int, count);
        QFETCH(int, first);
        QFETCH(int, pairs);
        QFETCH(QList<int>, leftOut);
        test::TestEnvironment env;
        activate(count, first);
        // Build_Raw_Pairs queues the three pair pages and returns the active items beyond the 48
        // that fit.
        const std::vector<int> rest = Build_Raw_Pairs();

        QCOMPARE(QList<int>(rest.begin(), rest.end()), leftOut);
        const QList<RawRow> rows = rawRows();
        // There are always three rows, even when no item is active.
        QCOMPARE(rows.size(), 3);
        QByteArray expected;
        // Each written pair is the item number followed by 7, the value activate gives; the rest
        // up to 96 bytes is 0xFF.
        for (int i = 0; i < pairs; ++i) {
            expected.append(char(first + i));
            expected.append(char(7));
        }
        expected.append(QByteArray(96 - expected.size(), char(0xFF)));
        QCOMPARE(rawBytes(), expected);
        for (int p = 0; p < 3; ++p)
            QCOMPARE(rows[p].page, 58 + p);
    }
};

QZV_TEST_GUILESS_MAIN(tst_InstallerPages);
#include "tst_installerpages.moc"
