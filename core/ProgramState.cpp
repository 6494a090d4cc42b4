#include "core/ProgramState.h"

namespace qzv {

void buildDataPaths(const QString& programFolder)
{
    Program.ProgramFolder = programFolder;
    Program.WorkDBPath = programFolder + QStringLiteral("/dravon.mdb");
    Program.EmptyDBPath = programFolder + QStringLiteral("/empty.mdb");
    Program.DefaultsDBPath = programFolder + QStringLiteral("/defaults.mdb");
    Program.RXQDBPath = programFolder + QStringLiteral("/RXQ.mdb");
    Program.ReportDBPath = programFolder + QStringLiteral("/report.mdb");
    Program.RXQConfigPath = programFolder + QStringLiteral("/RXQ/config.rxq");
    Program.RXQInputPath = programFolder + QStringLiteral("/RXQ/input.txt");
}

} // namespace qzv
