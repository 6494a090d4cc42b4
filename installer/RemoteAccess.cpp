/*
 * Sends the card the remote-access on or off command inside a TransferScope, through the program's
 * shared command, data and mode fields. It reads the link's error flag only after the scope has
 * closed.
 */
#include "installer/RemoteAccess.h"

#include "core/CardLink.h"
#include "core/MainView.h"
#include "core/ProgramState.h"
#include "core/TransferGuard.h"

namespace qzv::installer {

bool setRemoteAccess(bool on)
{
    {
        const TransferScope transfer;
        if (transfer.refused())
            return false;
        Program.CmdByte = on ? CardRemoteAccessOn : CardRemoteAccessOff;
        Program.DataByte = 0;
        Program.Mode = 1;
        Comm_Send(Program.CmdByte, Program.DataByte, Program.Mode);
        mainView().setProgressValue(0);
    }
    return !Program.CommError;
}

} // namespace qzv::installer
