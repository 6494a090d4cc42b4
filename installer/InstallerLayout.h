#pragma once
// InstallerPositionalLayout: cards with status page 64 keep the installer
// menu on pages 58 to 61 as one run of 128 bytes. Offset 0 is MenuItemZero,
// offset n (1 to 127) the value of installer item n.

namespace qzv {

inline constexpr int InstallerFirstPage = 58;
inline constexpr int InstallerPositionalPages = 4;
inline constexpr int InstallerPositionalBytes = 128;

struct InstallerPosition {
    int page = 0;
    int byte = 0;
};

// Page and byte of offset n (0 to 127).
InstallerPosition installerPosition(int offset);

} // namespace qzv
