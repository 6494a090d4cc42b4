#pragma once
// The card's memory as the program addresses it: 32-byte pages 0 to 255, and
// where each kind of data lives. Every page number, byte position and size
// the program uses on the card is named here.

#include <cstdint>

namespace qzv {

// One page: its data bytes, and its write frame (command, page, data, checksum).
inline constexpr int PageBytes = 32;
inline constexpr int PageFrameBytes = 2 + PageBytes + 1;

// Channel map: pages 0 to 57, 13 bytes per channel end to end.
inline constexpr int FirstChannelPage = 0;
inline constexpr int LastChannelPage = 57;

// Byte 9 of page 57 holds the controller NVRAM version.
inline constexpr int NVRAMPage = 57;
inline constexpr int NVRAMByte = 9;

// Installer menu: items 1 to 127 (one row of Install each) on pages 58 to 61
// (item positions), or 58 to 60 (item/value pairs) on cards whose status is
// on page 63.
inline constexpr int LastInstallItem = 127;
inline constexpr int InstallerFirstPage = 58;
inline constexpr int InstallerLastPositionalPage = 61;
inline constexpr int InstallerLastPairsPage = 60;

// Status: page 64 on cards that mark it with 0xAA in byte 24, else page 63.
inline constexpr int StatusPage = 64;
inline constexpr int OlderStatusPage = 63;
inline constexpr int StatusMarkByte = 24;
inline constexpr std::uint8_t StatusMark = 0xAA;
inline constexpr int StatusChassisByte = 26;   // 255 = none
inline constexpr int StatusChannelCountByte = 29;

// TV setup: pages 142 and 143.
inline constexpr int TVFirstPage = 142;
inline constexpr int TVLastPage = 143;

// The serial number: a block within page 185.
inline constexpr int SerialNumberPage = 185;

// Where the page image holds a page read as "HVMNVRAMVer" or "Learn": from
// index PageBytes on, so byte 9 of page 57 lands here.
inline constexpr int NVRAMImageIndex = PageBytes + NVRAMByte;

// Table raw (the page-write queue, and the status row of a document): Command,
// page, Data0 to Data31 and checksum; then MenuItemZero and ChassisID, which
// name the model of a document's installer values; newest documents add
// HVMNVRAMVer. The field count tells a document's generation.
inline constexpr int RawFieldsWithModel = PageFrameBytes + 2;       // 37
inline constexpr int RawFieldsWithNVRAM = RawFieldsWithModel + 1;   // 38

} // namespace qzv
