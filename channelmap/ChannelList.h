#pragma once
// The seven-column channel list that the main window and the channel-map
// editor both show: a view of Cannel_Map that holds nothing of its own.

class QTreeWidget;

namespace qzv {

// Creates the columns when the list has none yet, each at least as wide as its header text.
void createChannelColumns(QTreeWidget* list);
// Replaces the rows by the rows of Cannel_Map in ascending logical order. A
// data-store failure leaves the rows read before it.
void loadChannelRows(QTreeWidget* list);

} // namespace qzv
