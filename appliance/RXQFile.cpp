#include "appliance/RXQFile.h"

namespace qzv {

// The appliance subsystem is not part of this build yet: nothing sets the list unsaved.
void Save_RXQ() {}
void closeApplianceWindow() {}

} // namespace qzv
