// The main window's "Print Map" button.
#include "core/frmMain.h"

namespace qzv {

void frmMain::cmdPrint_Click()
{
    // The printed report comes with its own step.
}

} // namespace qzv
