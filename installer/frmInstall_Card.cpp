// The installer window's card transfers, default marking, template button and
// IR remote access: the window calls these; they come with the card work.
#include "installer/frmInstall.h"

namespace qzv::installer {

void frmInstall::cmdGet_Installer_Click() {}

void frmInstall::cmdSend_Installer_Click() {}

void frmInstall::cmdLearn_Click() {}

void frmInstall::cmdTemplate_Click() {}

void frmInstall::cmdLoop_Mode_Click() {}

void frmInstall::Check_Default(int) {}

void frmInstall::MnuAutoTemp_Click() {}

} // namespace qzv::installer
