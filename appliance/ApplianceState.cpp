/*
 * Gives the appliance state a single lasting instance, which is put back to its defaults whenever
 * the program state is reset.
 */
#include "appliance/ApplianceState.h"

#include "core/ProgramState.h"

namespace qzv {

ApplianceState& Appliance()
{
    static ApplianceState& state = []() -> ApplianceState& {
        static ApplianceState instance;
        onProgramStateReset([] { Appliance() = ApplianceState{}; });
        return instance;
    }();
    return state;
}

} // namespace qzv
