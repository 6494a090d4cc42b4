#include "installer/InstallerLayout.h"

namespace qzv {

InstallerPosition installerPosition(int offset) { return {InstallerFirstPage + offset / 32, offset % 32}; }

} // namespace qzv
