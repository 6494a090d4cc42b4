#include "core/TelevisionClock.h"

#include "core/CardLink.h"
#include "core/DateTimeQuestion.h"
#include "core/MainView.h"
#include "core/ProgramState.h"
#include "core/TransferGuard.h"

namespace qzv {

void setTelevisionClock()
{
    const TransferScope transfer;
    if (transfer.refused())
        return;
    if (!askSetDateAndTime())
        return;
    Program.Mode = 8;
    Program.CmdByte = CardSetClock;
    Program.DataByte = 0;
    Comm_Send(Program.CmdByte, Program.DataByte, Program.Mode);
    // Through the view: the window may have gone while the request waited.
    mainView().setProgressValue(0);
}

} // namespace qzv
