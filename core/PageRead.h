#pragma once
// Page reads and the status page.

namespace qzv {

// Reads one card page into PageImage (placed by Operation). Under "LastPage"
// with page 64 it decodes the status page, falling back to page 63 (page then
// holds 63); under "HVMNVRAMVer" with page 57 it takes the NVRAM version.
void Read_Page(int& page);

} // namespace qzv
