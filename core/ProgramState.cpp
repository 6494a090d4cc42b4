/*
 * Puts the shared program state back to its start values and derives its file paths from one
 * folder. resetProgramState replaces Program first, then runs every reset registered through
 * onProgramStateReset, in the order they were registered.
 */
#include "core/ProgramState.h"

#include <vector>

namespace qzv {
namespace {

// Built on first use, so a registration made at any time finds the list ready.
std::vector<void (*)()>& stateResets()
{
    static std::vector<void (*)()> resets;
    return resets;
}

} // namespace

void resetProgramState()
{
    Program = ProgramState{};
    for (void (*reset)() : stateResets())
        reset();
}

// Nothing checks for duplicates: a reset registered twice runs twice.
void onProgramStateReset(void (*reset)()) { stateResets().push_back(reset); }

void buildDataPaths(const QString& programFolder)
{
    Program.ProgramFolder = programFolder;
    Program.WorkDBPath = programFolder + QStringLiteral("/dravon.mdb");
    Program.EmptyDBPath = programFolder + QStringLiteral("/empty.mdb");
    Program.DefaultsDBPath = programFolder + QStringLiteral("/defaults.mdb");
    Program.RXQDBPath = programFolder + QStringLiteral("/RXQ.mdb");
    Program.ReportDBPath = programFolder + QStringLiteral("/report.mdb");
    Program.RXQFolder = programFolder + QStringLiteral("/RXQ");
    Program.RXQConfigPath = Program.RXQFolder + QStringLiteral("/config.rxq");
    // Reads RXQFolder, so that line must come first; the folder /opt/q gives
    // /opt/q/RXQ/rxqcmd.exe.
    Program.RXQToolPath = Program.RXQFolder + QLatin1Char('/') + RXQToolName;
    Program.RXQInputPath = Program.RXQFolder + QStringLiteral("/input.txt");
    Program.RXQResultPath = Program.RXQFolder + QStringLiteral("/result.txt");
    Program.RXQFirmwarePath = Program.RXQFolder + QStringLiteral("/fw.txt");
    Program.LockPath = programFolder + QStringLiteral("/qzv.lock");
}

} // namespace qzv
