#pragma once
// Staging-table rows for the appliance tests.

#include "appliance/RXQList.h"
#include "appliance/RXQTable.h"
#include "installer/InstallerLayout.h"

#include <utility>

namespace qzv::test {

// A row whose 32 data bytes are `fill`, its checksum computed.
inline RXQRow rxqRow(int chassis, int version, int page, int fill = 0)
{
    RXQRow r;
    r.ChassisID = chassis;
    r.HVMNVRAMVer = version;
    r.page = page;
    r.Data.fill(fill);
    r.checksum = rowChecksum(r);
    return r;
}

// The channel map's summary row for `channels`.
inline RXQRow rxqSummary(int channels)
{
    RXQRow r = rxqRow(MapChassis, MapVersion, SummaryPage, 255);
    r.Data[SummaryCountByte] = channels;
    r.checksum = rowChecksum(r);
    return r;
}

// The pages of an installer profile with every item at its model's template
// default (an item without one as 0), then `values` (item, value) on top.
inline QList<RXQRow> rxqInstallerProfile(int chassis, int version, const QList<std::pair<int, int>>& values = {},
                                         int pages = InstallerPositionalLayout::PageCount)
{
    const QList<InstallRow> items = readTemplate(listModel(chassis, version).templateName);
    QList<RXQRow> rows;
    for (int p = 0; p < pages; ++p)
        rows << rxqRow(chassis, version, InstallerFirstPage + p);
    const auto set = [&rows](int item, int value) {
        const auto page = static_cast<qsizetype>(InstallerPositionalLayout::pageOf(item) - InstallerFirstPage);
        if (page < rows.size())
            rows[page].Data[static_cast<std::size_t>(InstallerPositionalLayout::byteOf(item))] = value;
    };
    for (int k = 1; k <= items.size(); ++k)
        set(k, items.at(k - 1).InsDefault.toInt());   // Null is 0
    for (const auto& [item, value] : values)
        set(item, value);
    for (RXQRow& r : rows)
        r.checksum = rowChecksum(r);
    return rows;
}

} // namespace qzv::test
