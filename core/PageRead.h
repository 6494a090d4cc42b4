#pragma once
// Page reads and the status page.

#include <QString>

namespace qzv {

// Reads one card page into PageImage (placed by Operation). Under "LastPage"
// with page 64 it decodes the status page, falling back to page 63 (page then
// holds 63); under "HVMNVRAMVer" with page 57 it takes the NVRAM version.
void Read_Page(int& page);
// Read_Page of `page` under the tag `operation`; false when the link failed.
bool readCardPage(const QString& operation, int page);

} // namespace qzv
