#pragma once
// The installer pages of the card and table Install: storing the pages read
// into PageImage, and queueing Install as page-write rows of raw. Each opens
// the working database for its own work; failures pass on as DbError.

#include <vector>

namespace qzv::installer {

// Pages 58..61 from PageImage(0..127) of a card with status page 64: every
// item's value and MenuItemZero.
void Store_Item_Positional();
// Pages 58..60 from PageImage(0..95) of a card with status page 63: the items
// with a pair get its value and become active, the others inactive with their default.
void Store_Item_Pairs();
// The items that the builder of the card's layout (NewStatusPage) would
// queue without a value: such a write must not go.
std::vector<int> itemsWithoutValue();
// Appends the rows of pages 58 to 61.
void Build_Raw_Positional();
// Appends the rows of pages 58 to 60 holding the pairs of the active items.
// Returns the active items beyond the 48 pairs that fit (not queued).
std::vector<int> Build_Raw_Pairs();

} // namespace qzv::installer
