#pragma once

#include "installer/InstallerTransfer.h"

namespace qzv {

// File > Write's second half: the installer write with WriteAll set, the main
// window's button frame CmdFrame standing in for the installer window's. It
// touches no installer control and leaves WriteAll False.
installer::WriteResult runInstallerWrite();

} // namespace qzv
