#pragma once
// Staging-table rows for the appliance tests.

#include "appliance/RXQTable.h"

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

} // namespace qzv::test
