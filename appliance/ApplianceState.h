#pragma once
// What the appliance subsystem keeps of its own, beside the shared program state.

#include <QString>

namespace qzv {

struct ApplianceState {
    // The .rxq file the list was last opened from or saved to, without its folder.
    QString RXQFileTitle;
};

ApplianceState& Appliance();

} // namespace qzv
