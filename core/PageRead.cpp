/*
 * Sends a page-read command through Comm_Send. For a status read it then takes the chassis and
 * channel count from PageImage, and it retries once on page 63 when page 64 lacks its mark.
 */
#include "core/PageRead.h"

#include "core/CardLink.h"
#include "core/CardPages.h"
#include "core/ProgramState.h"

namespace qzv {

void Read_Page(int& page)
{
    // The tag of this read, whatever a refused request's caller sets meanwhile.
    const QString operation = Program.Operation;
    // Allows at most one fall-back, so a page 63 without the mark cannot loop.
    bool fellBack = false;
    for (;;) {
        // These are set again on every pass, because Comm_Send is given them and a retry changes
        // DataByte.
        Program.Mode = 2;
        Program.CmdByte = CardReadPage;
        Program.DataByte = page;
        Comm_Send(Program.CmdByte, Program.DataByte, Program.Mode);
        if (Program.CommError)
            return;
        if (operation != QLatin1String("LastPage")) {
            if (operation == QLatin1String("HVMNVRAMVer"))
                Program.CardNVRAMVer = Program.PageImage[NVRAMImageIndex].value_or(0);
            return;
        }
        // Older cards keep their status on page 63 and do not mark page 64.
        if (page == StatusPage && Program.PageImage[StatusMarkByte] != std::optional<std::uint8_t>(StatusMark)
            && !fellBack) {
            page = OlderStatusPage;
            Program.NewStatusPage = false;
            fellBack = true;
            continue;
        }
        break;
    }
    Program.CardChassisID = Program.PageImage[StatusChassisByte].value_or(0);
    // When a map is present, the map keeps its own channel count.
    if (!Program.MapPresent)
        Program.ChannelCount = Program.PageImage[StatusChannelCountByte].value_or(0);
    Program.Operation.clear();
    // Page equals StatusPage only when no fall-back happened, so NewStatusPage is set back to
    // true.
    if (page == StatusPage)
        Program.NewStatusPage = true;
}

bool readCardPage(const QString& operation, int page)
{
    Program.Operation = operation;
    // page is a copy here, so a fall-back to 63 is not seen by the caller.
    Read_Page(page);
    return !Program.CommError;
}

} // namespace qzv
