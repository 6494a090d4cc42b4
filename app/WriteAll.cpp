#include "app/WriteAll.h"

#include "channelmap/ChannelTransfer.h"
#include "core/CardLink.h"
#include "core/MainView.h"
#include "core/Pause.h"
#include "core/ProgramState.h"
#include "core/TransferGuard.h"
#include "installer/InstallerTransfer.h"
#include "installer/InstallerWrite.h"

namespace qzv {

void writeAll(MainView& view)
{
    const TransferScope transfer;
    if (transfer.refused())
        return;
    view.setCmdFrameEnabled(false);
    Program.WriteAll = true;
    view.setPanel(QStringLiteral("Status"), QStringLiteral("Sending - Channel Map"));
    Pause(0.5);
    // Items the installer half would refuse stop the map too: nothing goes.
    channelMapWrite(view, installer::installerValuesComplete);
    // A failed map write has said why; the installer menu is not sent then.
    if (!Program.CommError) {
        view.setPanel(QStringLiteral("Status"), QStringLiteral("Sending - Installer Menu"));
        Pause(0.5);
        runInstallerWrite();
    }
    Program.WriteAll = false;
    Clean_Up();
    view.setCmdFrameEnabled(true);
}

} // namespace qzv
