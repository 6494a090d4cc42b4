#pragma once
// Transfers with the RXQ appliance. The program never talks to the appliance
// itself: it writes a request file into the RXQ folder, runs the outside tool
// rxqcmd.exe there and reads the code the tool leaves in result.txt.

#include "appliance/ApplianceView.h"
#include "core/ProgramState.h"

#include <QString>

#include <optional>

namespace qzv {

// The runner's own codes, besides the tool's 0 (success), 1 (no answer from
// the appliance), 2 (transfer failed) and 3 (file not found).
inline constexpr int RXQToolMissing = -2;
inline constexpr int RXQNoReport = -1;

// A tool that never ends would hold the transfer for good.
inline constexpr int RXQToolTimeoutMs = 120000;
struct RXQToolTimings {
    int toolTimeoutMs = RXQToolTimeoutMs;
};
// Tests shorten the time-out here.
RXQToolTimings& rxqToolTimings();

// What the transfers need of the appliance window besides its list.
class RXQTransferView : public ApplianceView {
public:
    // Remove Item and the two "<<" buttons, which act on a selected list item.
    virtual void disableSelectionButtons() = 0;
    // The six transfer buttons disabled, "Contacting RXQ..." shown and painted at once.
    virtual void showToolBusy() = 0;
    virtual void setFirmwareVersion(const QString& text) = 0;
    // The blank entry back on top of the rate list, selected, and Set Rate disabled.
    virtual void resetBroadcastRate() = 0;
};

// Runs the tool of that name from the RXQ folder and returns its result code,
// RXQToolMissing or RXQNoReport (no result, or one that is not a number).
// Nothing when the tool was not run: the transfer was refused (a serviced
// wait runs; nothing changed), or an old result.txt could not be removed (a
// box said why).
std::optional<int> Run_RXQ_Command(RXQTransferView& view, const QString& programName);

// The five operations of the appliance window, each with its messages. Each
// is a transfer of its own: refused while a serviced wait runs, when it
// changes nothing and shows nothing.
void sendRXQConfiguration(RXQTransferView& view);      // "&Write"
void receiveRXQConfiguration(RXQTransferView& view);   // "&Read"
void setRXQClock(RXQTransferView& view, bool dst);     // "Set Clock"
void setRXQBroadcastRate(RXQTransferView& view, const QString& rate);   // "Set Rate"
void getRXQFirmwareVersion(RXQTransferView& view);     // "Get FW"

} // namespace qzv
