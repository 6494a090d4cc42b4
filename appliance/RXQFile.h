#pragma once

namespace qzv {

// The appliance window's Save of its configuration list; sets RXQSaveCancelled when cancelled.
void Save_RXQ();
// Unloads the appliance window when it is loaded.
void closeApplianceWindow();

} // namespace qzv
