// The appliance window's transfers through the outside tool and its address
// dialog come with the appliance tool; until then the controls do nothing.
#include "appliance/frmRXQ.h"

namespace qzv {

void frmRXQ::cmdtftp_RXQ_Click() {}
void frmRXQ::cmdWrite_RXQ_Click() {}
void frmRXQ::cmdRead_RXQ_Click() {}
void frmRXQ::cmdDateTime_Click() {}
void frmRXQ::cmdBroadcastRate_Click() {}
void frmRXQ::cmdRXQFirmware_Click() {}
void frmRXQ::chkDST_Click() {}
void frmRXQ::cboBroadcastRate_DropDown() {}
void frmRXQ::cboBroadcastRate_Click() {}
void frmRXQ::showAddressDialog() {}

} // namespace qzv
