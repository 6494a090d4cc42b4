#include "core/Documents.h"

namespace qzv {

// Documents come with their own step; until then Open and Save do nothing.
void Save_RML() {}
void Open_RML() {}
void Open_Copy_Channels() {}
void Open_Copy_Raw() {}
void Open_Copy_Install() {}
void Open_Copy_TVSetup() {}
void Open_Copy_AuxLabels() {}

} // namespace qzv
