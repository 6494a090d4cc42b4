// The installer item catalogue and the shipped data made from it: the bound
// items and their kinds, the empty document's Install rows, and the templates'
// defaults, each one a value its item's editor can show.
#include "core/Database.h"
#include "core/ProgramState.h"
#include "installer/ItemCatalogue.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QSet>
#include <QTest>

using namespace qzv;
using namespace qzv::installer;

namespace {

// Collects the menu numbers of every catalogue item whose bound() is true. The set drops repeats,
// so the count check below relies on the catalogue's own size as well.
QSet<int> boundItems()
{
    QSet<int> bound;
    for (const Item& item : itemCatalogue())
        if (item.bound())
            bound.insert(item.menuNum);
    return bound;
}

// Does the same as boundItems but keeps only one kind. An unbound item is left out even when its
// kind matches, so these kind sets cover bound items only.
QSet<int> itemsOfKind(ItemKind kind)
{
    QSet<int> items;
    for (const Item& item : itemCatalogue())
        if (item.bound() && item.kind == kind)
            items.insert(item.menuNum);
    return items;
}

// Option and List editors show only values that appear as a member index, so a value is accepted
// only if some member carries that exact index.
bool hasMember(const Item& item, int index)
{
    return std::any_of(item.members.begin(), item.members.end(), [index](const Member& m) { return m.index == index; });
}

// Whether the item's editor, or its group's packing, can show the value.
bool editorCanShow(const Item& item, int v)
{
    // The numbered items are checked before the kind fallback because they pack several fields
    // into one byte. For example, item 20 with v = 0x12 gives mode (0x12>>4)&3 = 1, so 9 beds, and
    // the low nibble is 2 < 9, so the value is accepted. With v = 0x0A the mode is 0, there are 2
    // beds, and 10 ≥ 2, so it is refused.
    const int n = item.menuNum;
    switch (n) {
    case 4: return (v >= 0 && v <= 127) || v == 255;
    case 7: return (v >= 0 && v <= 63) || v == 255;
    case 20: {
        const int mode = (v >> 4) & 3;
        const int beds = mode == 0 ? 2 : mode == 1 ? 9 : 8;
        return v < 128 && mode <= 2 && (v & 15) < beds;
    }
    // Bits 0–1, 4–5 and 6–7 must each hold 0 to 2, and bits 2–3 must be clear. For example, 0x92
    // gives 2, 1 and 2 with (0x92 & 12) = 0, so it is accepted.
    case 27: return (v & 3) <= 2 && ((v >> 4) & 3) <= 2 && ((v >> 6) & 3) <= 2 && (v & 12) == 0;
    case 35:
    // Only bits 0–2 may be set, and the low pair may not be 3, so 6 passes and 7 fails.
    case 93: return (v & 3) <= 2 && (v & ~7) == 0;
    // The mask 19 = 0b10011 leaves bits 0, 1 and 4 free, so 17 passes and 4 fails.
    case 87: return (v & 3) <= 2 && (v & ~19) == 0;
    // Bit 0 is free and bits 1–3 may hold at most 4. So 9 passes with (9>>1)&7 = 4, and 11 fails
    // with 5.
    case 49: return v < 16 && ((v >> 1) & 7) <= 4;
    case 99: return (v >= 0 && v <= 200) || v == 201 || v == 202 || v == 255;
    case 113: return (v & 7) <= 4 && (v & 0x78) == 0;
    case 120: return v >= 0 && v <= 255;
    case 121: return (v >= 0 && v <= 23) || v == 128;
    default: break;
    }
    switch (item.kind) {
    case ItemKind::Option: return hasMember(item, v);
    // Each member takes one bit, capped at eight bits, so an item with three members accepts 0 to
    // 7.
    case ItemKind::Check: return v >= 0 && v < (1 << std::min<int>(static_cast<int>(item.members.size()), 8));
    case ItemKind::Combo: {
        // The value rule decides how the combo stores its value. With RowIndex it stores a row
        // position, otherwise the row text read as a number.
        const QStringList rows = comboRows(n, 0, 255);
        return item.rule == ValueRule::RowIndex ? v >= 0 && v < rows.size() : rows.contains(QString::number(v));
    }
    case ItemKind::List: return hasMember(item, v);
    case ItemKind::Slider: return v >= item.sliderMin && v <= item.sliderMax;
    case ItemKind::None: return false;
    }
    return false;
}

} // namespace

class tst_ItemCatalogue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::initTestApplication(); }

    void catalogueHoldsTheBoundItemsByKind()
    {
        // The catalogue has 83 entries, and the set below lists the 71 of them that are bound.
        QCOMPARE(itemCatalogue().size(), size_t(83));
        const QSet<int> bound{1,  2,  3,  4,  5,  7,  8,  9,  10,  11,  12,  13,  14,  15,  16,  17,  20,  21,
                              22, 23, 25, 27, 28, 34, 35, 36, 37,  38,  39,  40,  41,  42,  46,  49,  73,  75,
                              77, 84, 86, 87, 88, 90, 91, 92, 93,  94,  96,  97,  98,  99,  100, 101, 103, 104,
                              105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 118, 119, 120, 121, 122};
        QCOMPARE(boundItems(), bound);
        QCOMPARE(itemsOfKind(ItemKind::Option).size(), 47);
        QCOMPARE(itemsOfKind(ItemKind::Check), QSet<int>({42, 101, 118}));
        QCOMPARE(itemsOfKind(ItemKind::Combo), QSet<int>({1, 4, 22, 49, 86, 99, 104, 110, 119, 121, 122}));
        QCOMPARE(itemsOfKind(ItemKind::List), QSet<int>({77, 96}));
        QCOMPARE(itemsOfKind(ItemKind::Slider), QSet<int>({7, 8, 9, 111, 112, 114, 115, 120}));
        // Every bound item's box name must resolve back to that item's kind. The box name is
        // printed when this fails.
        for (const Item& item : itemCatalogue())
            QVERIFY2(!item.bound() || kindOfBoxName(item.boxName) == item.kind, qPrintable(item.boxName));

        // The Index entries are exactly the bound items: 68 shown in five columns, 3 hidden.
        QCOMPARE(indexOrder().size(), size_t(68));
        // Shown and hidden Index entries together must equal the bound set: 68 + 3 = 71.
        QSet<int> entries(indexOrder().begin(), indexOrder().end());
        entries.unite(QSet<int>(hiddenIndexEntries().begin(), hiddenIndexEntries().end()));
        QCOMPARE(entries, bound);
        // Each of these numbers must be either absent from the catalogue or present but unbound.
        for (const int n : {6, 29, 102, 123, 0, 200})
            QVERIFY(findItem(n) == nullptr || !findItem(n)->bound());
        QCOMPARE(findItem(46)->members.back().index, 255);
    }

    void emptyDocumentCarriesTheCatalogue()
    {
        test::TestEnvironment env;
        Database empty(Program.EmptyDBPath, Database::Access::ReadOnly);
        // Ordering by rowid makes the sequence check below test the stored row order, not a sorted
        // one.
        QSqlQuery rows = empty.exec(QStringLiteral(
            "SELECT MenuNum, InsVal, InsDefault, Iactive, Caption, BoxName FROM Install ORDER BY rowid"));
        // MenuNum must run 1, 2, 3 and so on with no gap or repeat. The final value 128 means
        // exactly 127 rows.
        int expected = 1;
        while (rows.next()) {
            const int n = rows.value(0).toInt();
            QCOMPARE(n, expected++);
            QVERIFY(rows.value(1).isNull() && rows.value(2).isNull());
            QCOMPARE(rows.value(3).toInt(), 0);
            const Item* item = findItem(n);
            const bool bound = item && item->bound();
            // A null column is read as an empty string, so a null BoxName matches an unbound or
            // missing item.
            QCOMPARE(rows.value(5).isNull() ? QString() : rows.value(5).toString(), bound ? item->boxName : QString());
            // A caption is expected only for a bound item that has a frame. Every other row must
            // leave Caption empty.
            const QString caption = bound && item->hasFrame() ? item->shippedCaption() : QString();
            QCOMPARE(rows.value(4).isNull() ? QString() : rows.value(4).toString(), caption);
        }
        QCOMPARE(expected, 128);
        // The catalogue is held in code, not shipped as a table in the empty document.
        QVERIFY(!empty.hasTable(QStringLiteral("ItemCatalogue")));
    }

    void templatesGiveEveryBoundItemACaptionAndAValueItsEditorShows_data()
    {
        QTest::addColumn<QString>("table");
        // The test runs once per template table, with one data row for each of the four.
        for (const char* table : {"Default", "Template_HX", "Template_LM", "Template_PQ"})
            QTest::newRow(table) << QString::fromLatin1(table);
    }
    void templatesGiveEveryBoundItemACaptionAndAValueItsEditorShows()
    {
        QFETCH(QString, table);
        test::TestEnvironment env;
        Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
        QVERIFY(!defaults.hasTable(QStringLiteral("ItemCatalogue")));
        QSqlQuery rows = defaults.exec(
            QStringLiteral("SELECT MenuNum, InsDefault, Caption FROM %1 ORDER BY rowid").arg(quoteName(table)));
        int seen = 0;
        while (rows.next()) {
            const Item* item = findItem(rows.value(0).toInt());
            // Rows for unbound or unknown numbers carry no editor, so they are skipped.
            if (!item || !item->bound())
                continue;
            ++seen;
            const QByteArray where = QStringLiteral("%1 item %2").arg(table).arg(item->menuNum).toUtf8();
            QVERIFY2(!rows.value(1).isNull(), where.constData());
            QVERIFY2(editorCanShow(*item, rows.value(1).toInt()), where.constData());
            // Caption must be present exactly when the item has a frame.
            QVERIFY2(item->hasFrame() != rows.value(2).isNull(), where.constData());
        }
        // The count of bound rows must match the 71 bound items.
        QCOMPARE(seen, 71);
    }
};

QZV_TEST_MAIN(tst_ItemCatalogue);
#include "tst_itemcatalogue.moc"
