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

// Where start-up takes the data files that the program folder lacks: the
// executable's own folder, where the build puts them, unless a test names
// another (empty: the executable's folder again).
QString shippedFolder();
void setShippedFolder(const QString& folder);

// Runs start-up. Returns false when the program cannot run and must end, also
// when its main window was closed before start-up could show it.
bool Main(const QStringList& arguments);

// The command line as one text: the arguments after the program name, joined by blanks.
QString commandLineOf(const QStringList& arguments);

} // namespace qzv
