/*
 * Moves installer-menu values between the PageImage buffer and the Install table of the working
 * database, in both directions. The store functions decode the image with the layout codecs and
 * write each row's value inside one Batch, which they commit at the end. The build functions read
 * the rows, encode them and append the page rows inside a Batch. Each function opens its own
 * Database on Program.WorkDBPath. InstallPresent is only ever set to true here, and only when at
 * least one stored value is non-null.
 */
#include "installer/InstallerPages.h"

#include "core/Database.h"
#include "core/InstallTable.h"
#include "core/PageQueue.h"
#include "core/ProgramState.h"
#include "installer/InstallerLayout.h"

#include <QList>

namespace qzv::installer {
namespace {

// The flag stored for an item that has its pair on the card; 0 marks an item without one.
constexpr int VbTrue = -1;

PageByte byteOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    // Only the low 8 bits survive: 300 becomes 44 and -1 becomes 255.
    return std::uint8_t(value.toInt() & 0xFF);   // the byte the queue would send
}

QVariant fieldOf(int item, const PageByte& byte)
{
    // A missing byte gives a null field. A present byte goes through fromCardByte first, so item
    // 27's 254 is stored as 2.
    return byte ? QVariant(int(fromCardByte(item, *byte))) : QVariant();
}

std::span<const PageByte> imageRun(int size)
{
    // Views the first `size` bytes of PageImage, so `size` must not exceed the image's length.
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
    Database work(Program.WorkDBPath);
    InstallTable install(work);
    const QList<InstallRow> rows = install.rows();
    Batch batch(work);
    bool present = false;
    // The n-th row takes offset n.
    for (qsizetype i = 0; i < rows.size() && i < qsizetype(menu.values.size()); ++i) {
        // The item number passed for the card-byte rule is i + 1, which holds only while the rows
        // come in item order from 1. Rows or values beyond the shorter of the two counts are left
        // untouched.
        const QVariant value = fieldOf(int(i + 1), menu.values[std::size_t(i)]);
        install.setValue(rows[i].rowid, value);
        present = present || !value.isNull();
    }
    batch.commit();
    // Only once the values are in: a store that fails leaves the document's as they were.
    Program.MenuItemZero = menu.menuItemZero.value_or(0);
    if (present)
        Program.InstallPresent = true;
}

void Store_Item_Pairs()
{
    Database work(Program.WorkDBPath);
    InstallTable install(work);
    const QList<InstallRow> rows = install.rows();
    std::vector<int> items;
    for (const InstallRow& row : rows)
        items.push_back(row.MenuNum);
    // There is one match per row, in row order. decodePairs needs ascending item numbers, which
    // are taken here from the rows as they come.
    const std::vector<PairMatch> matches = decodePairs(imageRun(InstallerPairsLayout::Size), items);
    Batch batch(work);
    bool present = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PairMatch& match = matches[std::size_t(i)];
        // An unpaired row falls back to its InsDefault, and the flag 0 marks it as inactive.
        const QVariant value = match.paired ? fieldOf(rows[i].MenuNum, match.value) : rows[i].InsDefault;
        install.setValueAndFlag(rows[i].rowid, value, match.paired ? VbTrue : 0);
        present = present || !value.isNull();
    }
    batch.commit();
    if (present)
        Program.InstallPresent = true;
}

std::vector<int> itemsWithoutValue()
{
    Database work(Program.WorkDBPath, Database::Access::ReadOnly);
    // Page-64 cards are sent every item, page-63 cards only the active ones, so only the items
    // that would be sent are checked.
    return InstallTable(work).itemsWithoutValue(Program.NewStatusPage ? InstallTable::Sent::Every
                                                                      : InstallTable::Sent::Active);
}

void Build_Raw_Positional()
{
    Database work(Program.WorkDBPath);
    std::vector<PageByte> values;
    for (const InstallRow& row : InstallTable(work).rows())
        values.push_back(byteOf(row.InsVal));
    // MenuItemZero is cut to its low byte, just like the item values.
    const PageByte zero = std::uint8_t(Program.MenuItemZero & 0xFF);
    Batch batch(work);
    appendPages(work, encodePositional(zero, values));
    batch.commit();
}

std::vector<int> Build_Raw_Pairs()
{
    Database work(Program.WorkDBPath);
    std::vector<ItemValue> active;
    for (const InstallRow& row : InstallTable(work).rows()) {
        if (row.active())
            active.push_back({row.MenuNum, byteOf(row.InsVal)});
    }
    const PairsPages pairs = encodePairs(active);
    Batch batch(work);
    appendPages(work, pairs.pages);
    batch.commit();
    // These items were not queued, because only 48 pairs fit on the three pages.
    return pairs.leftOut;
}

} // namespace qzv::installer
