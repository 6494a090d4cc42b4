#include "installer/InstallerWrite.h"

namespace qzv {

bool runInstallerWrite()
{
    // The installer-menu window is not part of this build yet.
    return false;
}

} // namespace qzv
