#include "installer/InstallerPages.h"

#include "core/Database.h"
#include "core/PageQueue.h"
#include "core/ProgramState.h"
#include "installer/InstallerLayout.h"

#include <QList>

namespace qzv::installer {
namespace {

constexpr int VbTrue = -1;

struct ItemRow {
    qint64 rowid = 0;
    int MenuNum = 0;
    QVariant InsVal;
    QVariant InsDefault;
    QVariant Iactive;
};

// The Install rows in ascending MenuNum, as the index walks them.
QList<ItemRow> itemRows(Database& work)
{
    QSqlQuery q = work.exec(
        QStringLiteral("SELECT rowid, MenuNum, InsVal, InsDefault, Iactive FROM Install ORDER BY MenuNum, rowid"));
    QList<ItemRow> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2), q.value(3), q.value(4)});
    return rows;
}

PageByte byteOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    return std::uint8_t(value.toInt() & 0xFF);   // the byte the queue would send
}

QVariant fieldOf(int item, const PageByte& byte)
{
    return byte ? QVariant(int(fromCardByte(item, *byte))) : QVariant();
}

bool isTrue(const QVariant& flag) { return !flag.isNull() && flag.toInt() != 0; }

std::span<const PageByte> imageRun(int size)
{
    return std::span<const PageByte>(Program.PageImage.data(), std::size_t(size));
}

void appendPages(Database& work, const std::vector<InstallerPage>& pages)
{
    for (const InstallerPage& page : pages)
        appendRawPage(work, page.page, page.data);
}

} // namespace

void Store_Item_Positional()
{
    const PositionalMenu menu = decodePositional(imageRun(InstallerPositionalLayout::Size));
    Program.MenuItemZero = menu.menuItemZero.value_or(0);
    Database work(Program.WorkDBPath);
    const QList<ItemRow> rows = itemRows(work);
    Batch batch(work);
    // The n-th row takes offset n.
    for (qsizetype i = 0; i < rows.size() && i < qsizetype(menu.values.size()); ++i) {
        const QVariant value = fieldOf(int(i + 1), menu.values[std::size_t(i)]);
        work.exec(QStringLiteral("UPDATE Install SET InsVal = ? WHERE rowid = ?"), {value, rows[i].rowid});
        if (!value.isNull())
            Program.InstallPresent = true;
    }
}

void Store_Item_Pairs()
{
    Database work(Program.WorkDBPath);
    const QList<ItemRow> rows = itemRows(work);
    std::vector<int> items;
    for (const ItemRow& row : rows)
        items.push_back(row.MenuNum);
    const std::vector<PairMatch> matches = decodePairs(imageRun(InstallerPairsLayout::Size), items);
    Batch batch(work);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PairMatch& match = matches[std::size_t(i)];
        const QVariant value = match.paired ? fieldOf(rows[i].MenuNum, match.value) : rows[i].InsDefault;
        work.exec(QStringLiteral("UPDATE Install SET InsVal = ?, Iactive = ? WHERE rowid = ?"),
                  {value, match.paired ? VbTrue : 0, rows[i].rowid});
        if (!value.isNull())
            Program.InstallPresent = true;
    }
}

void Build_Raw_Positional()
{
    Database work(Program.WorkDBPath);
    std::vector<PageByte> values;
    for (const ItemRow& row : itemRows(work))
        values.push_back(byteOf(row.InsVal));
    const PageByte zero = std::uint8_t(Program.MenuItemZero & 0xFF);
    Batch batch(work);
    appendPages(work, encodePositional(zero, values));
}

std::vector<int> Build_Raw_Pairs()
{
    Database work(Program.WorkDBPath);
    std::vector<ItemValue> active;
    for (const ItemRow& row : itemRows(work)) {
        if (isTrue(row.Iactive))
            active.push_back({row.MenuNum, byteOf(row.InsVal)});
    }
    const PairsPages pairs = encodePairs(active);
    Batch batch(work);
    appendPages(work, pairs.pages);
    return pairs.leftOut;
}

} // namespace qzv::installer
