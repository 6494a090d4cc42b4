/*
 * Converts installer menus between item values and the card's installer pages in two layouts. The
 * positional layout puts the item-0 byte and then one byte per item at consecutive offsets, placed
 * into pages by pageOf and byteOf. The pairs layout writes item-number and value pairs into a
 * fixed run of pages that are first filled with Fill. Decoding reads a run of optional bytes, and
 * a missing byte stays missing in the result.
 */
#include "installer/InstallerLayout.h"

#include <algorithm>

namespace qzv {

// Item 27's card byte 254 is read as 2; every other item and byte passes through unchanged.
std::uint8_t fromCardByte(int item, std::uint8_t byte) { return item == 27 && byte == 254 ? 2 : byte; }

std::vector<InstallerPage> encodePositional(PageByte menuItemZero, std::span<const PageByte> values)
{
    using namespace InstallerPositionalLayout;
    // More values than items would run into the status pages.
    const int used = 1 + int(std::min<std::size_t>(values.size(), Size - 1));
    std::vector<InstallerPage> pages;
    for (int offset = 0; offset < used; ++offset) {
        // A page starts whenever an offset falls on byte 0 of a page. Offset 0 must do so, since
        // the write below always goes to pages.back().
        if (byteOf(offset) == 0)
            pages.push_back({pageOf(offset), {}});
        pages.back().data[std::size_t(byteOf(offset))] = offset == 0 ? menuItemZero : values[std::size_t(offset - 1)];
    }
    return pages;
}

PositionalMenu decodePositional(std::span<const PageByte> run)
{
    // Bytes past Size are ignored; an empty run returns a menu with nothing set.
    const std::size_t used = std::min<std::size_t>(run.size(), InstallerPositionalLayout::Size);
    PositionalMenu menu;
    if (used == 0)
        return menu;
    menu.menuItemZero = run[0];
    menu.values.assign(run.begin() + 1, run.begin() + std::ptrdiff_t(used));
    return menu;
}

PairsPages encodePairs(std::span<const ItemValue> active)
{
    using namespace InstallerPairsLayout;
    PairsPages result;
    for (int p = 0; p < PageCount; ++p) {
        InstallerPage page{InstallerFirstPage + p, {}};
        page.data.fill(Fill);
        result.pages.push_back(page);
    }
    int slot = 0;
    for (const ItemValue& item : active) {
        // Items beyond MaxPairs are listed in leftOut, in their input order, instead of being
        // written.
        if (slot == MaxPairs) {
            result.leftOut.push_back(item.item);
            continue;
        }
        // Slot s goes to page s / SlotsPerPage, at byte 2 × (s % SlotsPerPage) for the item and
        // the next byte for its value.
        PageData& data = result.pages[std::size_t(slot / SlotsPerPage)].data;
        const std::size_t b = std::size_t(slot % SlotsPerPage) * 2;
        data[b] = std::uint8_t(item.item);
        data[b + 1] = item.value;
        ++slot;
    }
    return result;
}

std::vector<PairMatch> decodePairs(std::span<const PageByte> run, std::span<const int> items)
{
    const std::size_t end = std::min<std::size_t>(run.size(), InstallerPairsLayout::Size);
    std::vector<PairMatch> matches;
    matches.reserve(items.size());
    // One cursor walks the run in step with items. An item matches only when the next unread pair
    // starts with its number, and only then does the cursor move past that pair. Items must
    // therefore come in the order they were encoded. A missing item byte never matches, and both
    // bytes of a pair must lie within Size.
    std::size_t pos = 0;
    for (int item : items) {
        PairMatch match;
        if (pos + 1 < end && run[pos] && *run[pos] == item) {
            match.paired = true;
            match.value = run[pos + 1];
            pos += 2;
        }
        matches.push_back(match);
    }
    return matches;
}

} // namespace qzv
