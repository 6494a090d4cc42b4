#include "core/PageRead.h"

#include "core/CardLink.h"
#include "core/ProgramState.h"

namespace qzv {

void Read_Page(int& page)
{
    Program.Mode = 2;
    Program.CmdByte = 0xF2;
    Program.DataByte = page;
    Comm_Send(Program.CmdByte, Program.DataByte, Program.Mode);
}

} // namespace qzv
