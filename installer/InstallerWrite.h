#pragma once

#include "installer/InstallerTransfer.h"

#include <functional>

namespace qzv {

// File > Write's second half: the installer write with WriteAll set, the main
// window's button frame standing in for the installer window's. It touches no
// installer control and leaves WriteAll False.
installer::WriteResult runInstallerWrite(std::function<void(bool)> setMainFrameEnabled);

} // namespace qzv
