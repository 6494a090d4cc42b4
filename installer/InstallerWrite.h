#pragma once

namespace qzv {

// File > Write's second half: the installer window's write with WriteAll set.
// Returns false when no installer write ran (WriteAll is then the caller's to clear).
bool runInstallerWrite();

} // namespace qzv
