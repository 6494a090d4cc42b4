/*
 * Fills a QTreeWidget with the seven channel columns and with the rows of the channel table in the
 * working database. createChannelColumns builds the header once and sizes the widget;
 * loadChannelRows clears the list and rebuilds one item per row. Both take their texts, widths and
 * alignments from the Columns table, so a column added there also needs its own setText line in
 * loadChannelRows.
 */
#include "channelmap/ChannelList.h"

#include "channelmap/ChannelRecords.h"
#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/ProgramState.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

namespace qzv {
namespace {

constexpr int ColumnCount = 7;

// Widths are in twips and are turned into pixels at 15 twips per pixel. For example, 1350 gives 90
// px.
const struct {
    const char* header;
    int twips;
    Qt::Alignment align;
} Columns[ColumnCount] = {
    {"Logical Channel", 1350, Qt::AlignLeft},  {"RF Channel", 1200, Qt::AlignHCenter},
    {"Channel Major", 1200, Qt::AlignHCenter}, {"Channel Minor", 1200, Qt::AlignHCenter},
    {"Channel Label", 1340, Qt::AlignHCenter}, {"Channel ICON", 4970, Qt::AlignLeft},
    {"Attribute", 800, Qt::AlignHCenter}};

} // namespace

void createChannelColumns(QTreeWidget* list)
{
    // A later call keeps the existing widths. A list that has columns but a hidden header is built
    // again.
    if (list->columnCount() != 0 && !list->isHeaderHidden())
        return;
    list->setColumnCount(ColumnCount);
    auto* header = new QTreeWidgetItem;
    for (int i = 0; i < ColumnCount; ++i) {
        header->setText(i, QLatin1String(Columns[i].header));
        header->setTextAlignment(i, Columns[i].align | Qt::AlignVCenter);
    }
    list->setHeaderItem(header);
    list->setHeaderHidden(false);
    list->header()->setSectionsClickable(false);
    // The given widths, widened where the running font needs more for the header text.
    int total = 0;
    for (int i = 0; i < ColumnCount; ++i) {
        // For "Channel ICON", 4970 / 15 gives 331 px, unless the header's size hint for its text
        // is larger.
        list->setColumnWidth(i, qMax(Columns[i].twips / 15, list->header()->sectionSizeHint(i)));
        total += list->columnWidth(i);
    }
    // Every column in view without scrolling sideways, beside a full list's scroll bar.
    list->setMinimumWidth(total + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width());
}

void loadChannelRows(QTreeWidget* list)
{
    // Clearing first means that a reload replaces the rows instead of appending a second copy.
    list->clear();
    QList<QTreeWidgetItem*> items;
    try {
        Database work(Program.WorkDBPath);
        ChannelTable(work).eachRow([&items](const ChannelRow& row) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, QString::number(row.Logical));
            item->setText(1, numberText(row.Physical, row.nullPhysical));
            item->setText(2, numberText(row.Major, row.nullMajor));
            item->setText(3, numberText(row.Minor, row.nullMinor));
            item->setText(4, labelForDisplay(row.label));
            item->setText(5, trimBlanks(row.logo_text));
            item->setText(6, row.Attrib);
            for (int column = 0; column < ColumnCount; ++column)
                item->setTextAlignment(column, Columns[column].align | Qt::AlignVCenter);
            items.append(item);
        });
    } catch (const DbError&) {
        // Silent: the list shows the rows read before the failure.
    }
    // The add comes after the catch, so the items made before a DbError are still shown.
    list->addTopLevelItems(items);
}

} // namespace qzv
