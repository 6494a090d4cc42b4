#include "core/PageRead.h"

#include "core/CardLink.h"
#include "core/ProgramState.h"

namespace qzv {

void Read_Page(int& page)
{
    // The tag of this read, whatever a refused request's caller sets meanwhile.
    const QString operation = Program.Operation;
    bool fellBack = false;
    for (;;) {
        Program.Mode = 2;
        Program.CmdByte = CardReadPage;
        Program.DataByte = page;
        Comm_Send(Program.CmdByte, Program.DataByte, Program.Mode);
        if (Program.CommError)
            return;
        if (operation != QLatin1String("LastPage")) {
            if (operation == QLatin1String("HVMNVRAMVer"))
                Program.CardNVRAMVer = Program.PageImage[41].value_or(0);
            return;
        }
        // Older cards keep their status on page 63 and do not mark page 64.
        if (page == 64 && Program.PageImage[24] != std::optional<std::uint8_t>(0xAA) && !fellBack) {
            page = 63;
            Program.NewStatusPage = false;
            fellBack = true;
            continue;
        }
        break;
    }
    Program.CardChassisID = Program.PageImage[26].value_or(0);
    if (!Program.MapPresent)
        Program.ChannelCount = Program.PageImage[29].value_or(0);
    Program.Operation.clear();
    if (page == 64)
        Program.NewStatusPage = true;
}

} // namespace qzv
