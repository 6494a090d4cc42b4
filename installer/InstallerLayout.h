#pragma once
// The two layouts of the installer menu on card pages 58 to 61, as plain
// codecs between page bytes and item values: no database, no widgets, no
// program state. The card transfers and the appliance list both use them.

#include "core/CardPages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qzv {

// One byte of a page; without a value where an item has none (the queue sends it as 0).
using PageByte = std::optional<std::uint8_t>;
using PageData = std::array<PageByte, PageBytes>;

struct InstallerPage {
    int page = 0;
    PageData data{};
};

// Cards with status page 64: pages 58 to 61 as one run of 128 bytes. Offset 0
// is MenuItemZero, offset n the value of item n, every item 1..127 active or not.
namespace InstallerPositionalLayout {
inline constexpr int PageCount = InstallerLastPositionalPage - InstallerFirstPage + 1;
inline constexpr int Size = PageCount * PageBytes;
constexpr int pageOf(int offset) { return InstallerFirstPage + offset / PageBytes; }
constexpr int byteOf(int offset) { return offset % PageBytes; }
constexpr int offsetOf(int page, int byte) { return (page - InstallerFirstPage) * PageBytes + byte; }
} // namespace InstallerPositionalLayout

// Cards with status page 63: pages 58 to 60, 16 (item, value) slots each, the
// active items in ascending order; 255 after the last pair.
namespace InstallerPairsLayout {
inline constexpr int PageCount = InstallerLastPairsPage - InstallerFirstPage + 1;
inline constexpr int SlotsPerPage = PageBytes / 2;
inline constexpr int MaxPairs = PageCount * SlotsPerPage;
inline constexpr int Size = PageCount * PageBytes;
inline constexpr std::uint8_t Fill = 255;
} // namespace InstallerPairsLayout

// Item 27's byte 254 on the card means 2.
std::uint8_t fromCardByte(int item, std::uint8_t byte);

struct PositionalMenu {
    PageByte menuItemZero;
    std::vector<PageByte> values;   // values[n - 1] is item n, for items 1 to 127
};

// `values` in ascending item order, item 1 first: the k-th value goes to offset k.
// Gives the pages in order from 58, as many as the values fill (at most four);
// bytes after the last value have no value.
std::vector<InstallerPage> encodePositional(PageByte menuItemZero, std::span<const PageByte> values);
// The run of pages 58 onward, indexed by offset (up to 128 bytes used).
// The bytes are taken as they are: the card's item-27 rule is fromCardByte's.
PositionalMenu decodePositional(std::span<const PageByte> run);

struct ItemValue {
    int item = 0;
    PageByte value;
};

struct PairsPages {
    std::vector<InstallerPage> pages;   // always pages 58, 59, 60
    std::vector<int> leftOut;           // active items beyond the 48 pairs, in order
};

// `active` in ascending item order.
PairsPages encodePairs(std::span<const ItemValue> active);

struct PairMatch {
    bool paired = false;   // the item has its pair (it is active on the card)
    PageByte value;
};

// For each of `items` (ascending item numbers, as the table walks them), its
// pair in the run of pages 58 to 60. The cursor moves only on a match, so a pair
// out of order is never matched and every pair after it is lost.
std::vector<PairMatch> decodePairs(std::span<const PageByte> run, std::span<const int> items);

} // namespace qzv
