#pragma once
// Start-up: prepares the data files, shows the splash window and brings up the
// main window with an empty document or the one named on the command line.

#include <QString>
#include <QStringList>

namespace qzv {

// The start-up's pause with the splash window shown, in one place so that tests can shorten it.
struct StartupTimings {
    double splashPauseSecs = 1.0;
};
StartupTimings& startupTimings();

// The program folder: QZV_PROGRAM_DIR when set, else the executable's folder.
QString programFolder();

// Runs start-up. Returns false when the program cannot run and must end.
bool Main(const QStringList& arguments);

// The command line as one text: the arguments after the program name, joined by blanks.
QString commandLineOf(const QStringList& arguments);

} // namespace qzv
