#include "app/Startup.h"

#include "appliance/RXQTable.h"
#include "channelmap/LogoCatalogue.h"
#include "core/DataFiles.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Documents.h"
#include "core/NestedLoops.h"
#include "core/Pause.h"
#include "core/ProgramFolder.h"
#include "core/ProgramLock.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "core/SerialPort.h"
#include "core/Widgets.h"
#include "core/WholeFile.h"
#include "app/frmMain.h"
#include "core/frmSplash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <memory>

namespace qzv {
namespace {

void fatal(const QString& text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Critical, DefaultTitle);
}

QString& shippedFolderOverride()
{
    static QString folder;
    return folder;
}

// Refuses a folder that others can change, naming it and the fix.
bool refuseOpenFolder(const QString& named, const OpenToOthers& open)
{
    if (!open.isOpen())
        return false;
    fatal(refusalText(named, open) + QStringLiteral(" QZV cannot start."));
    return true;
}

// The program folder with its RXQ folder, made when missing. Both are
// checked before anything is written there: the tool's files are written in
// RXQ and the tool is run from it, so neither a link there nor another user
// who can change them may decide what the program writes or runs.
bool makeProgramFolder()
{
    const QString folder = QDir::toNativeSeparators(Program.ProgramFolder);
    if (const QString reason = makePrivateFolder(Program.ProgramFolder); !reason.isEmpty()) {
        fatal(QStringLiteral("The program folder %1 cannot be made (%2). QZV cannot start.").arg(folder, reason));
        return false;
    }
    if (refuseOpenFolder(QStringLiteral("The program folder %1").arg(folder), rememberProgramFolder()))
        return false;
    const QString& rxq = Program.RXQFolder;
    if (const QFileInfo link(rxq); link.isSymLink()) {
        fatal(QStringLiteral("The folder RXQ in the program folder %1 is a link to %2, not a folder of its own. "
                             "QZV cannot start.")
                  .arg(folder, QDir::toNativeSeparators(link.symLinkTarget())));
        return false;
    }
    if (const QString reason = makePrivateFolder(rxq); !reason.isEmpty()) {
        fatal(QStringLiteral("The folder RXQ in the program folder %1 cannot be made (%2). QZV cannot start.")
                  .arg(folder, reason));
        return false;
    }
    // Each run of the tool checks that both are still these folders.
    return !refuseOpenFolder(QStringLiteral("The folder RXQ in the program folder %1").arg(folder), rememberRXQFolder());
}

// A new private program folder (QZV_PROGRAM_DIR) gets the shipped data files it
// lacks; one that is there is never replaced. A file the shipped folder lacks
// too is left to the data-file check, which names it.
bool provideDataFiles()
{
    const QDir shipped(shippedFolder());
    for (const QString& path : {Program.EmptyDBPath, Program.DefaultsDBPath, Program.ReportDBPath, Program.RXQDBPath}) {
        const QString source = shipped.filePath(QFileInfo(path).fileName());
        // A link in a file's place is left to the data-file check, which refuses it.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink() || !QFileInfo(source).isFile())
            continue;
        if (const QString reason = copyFileToFile(source, path, FileOwner::Program); !reason.isEmpty()) {
            fatal(QStringLiteral("The data file %1 cannot be copied into the program folder %2 (%3). QZV cannot start.")
                      .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(Program.ProgramFolder), reason));
            return false;
        }
    }
    return true;
}

// Copies empty.mdb over dravon.mdb; the old working database stays until the copy is complete.
bool replaceWorkingDatabase()
{
    if (const QString reason = replaceDatabaseFile(Program.EmptyDBPath, Program.WorkDBPath); !reason.isEmpty()) {
        fatal(QStringLiteral("The working database %1 cannot be replaced (%2). QZV cannot start.")
                  .arg(QDir::toNativeSeparators(Program.WorkDBPath), reason));
        return false;
    }
    return true;
}

// A file association adds quotes around the path; take one pair off.
QString unquoted(const QString& text)
{
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

void openCommandLineDocument(const QPointer<frmMain>& main, const QString& commandLine)
{
    const QString path = QFileInfo::exists(commandLine) ? commandLine : unquoted(commandLine);
    QFile file;
    if (!openRegularFile(file, path)) {
        msgBox(QStringLiteral("The QZV Configuration File \"%1\" cannot be opened: it does not exist or "
                              "cannot be read.")
                   .arg(QDir::toNativeSeparators(path)),
               MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("QZV Configuration File"));
        return;
    }
    // A file that is no document leaves the empty document of a plain start.
    if (!openDocument(path) || !main)
        return;
    main->LVW_MAP();
    file.close();
}

} // namespace

StartupTimings& startupTimings()
{
    static StartupTimings timings;
    return timings;
}

QString programFolder()
{
    const QString overridden = qEnvironmentVariable("QZV_PROGRAM_DIR");
    return overridden.isEmpty() ? QCoreApplication::applicationDirPath() : QDir(overridden).absolutePath();
}

QString shippedFolder()
{
    const QString& overridden = shippedFolderOverride();
    return overridden.isEmpty() ? QCoreApplication::applicationDirPath() : overridden;
}

void setShippedFolder(const QString& folder) { shippedFolderOverride() = folder; }

QString commandLineOf(const QStringList& arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

bool Main(const QStringList& arguments)
{
    ignoreFileSizeSignal();
    Program.FactoryMode = false;
    buildDataPaths(programFolder());
    if (!makeProgramFolder() || !lockProgramFolder())
        return false;
    // What a crash left of a write is no file of anyone's; no other copy runs here now.
    for (const QString& folder : {Program.ProgramFolder, Program.RXQFolder})
        removeWriteLeftovers(folder);
    if (!provideDataFiles())
        return false;
    if (const QString problem = dataFilesProblem({{Program.DefaultsDBPath, {logoTable()}}, {Program.RXQDBPath, {rxqTable()}}}); !problem.isEmpty()) {
        fatal(problem);
        return false;
    }
    if (!replaceWorkingDatabase())
        return false;

    // The start is the splash's one owner: a key or the window system closes
    // it, and only the start deletes it. Its waits run the event loop, so it
    // holds the splash, and the main window deleted on close, by QPointer.
    const QPointer<frmSplash> splash = loadSplashWindow();
    splash->setAttribute(Qt::WA_DeleteOnClose, false);
    showPainted(splash);
    Pause(startupTimings().splashPauseSecs);

    const QPointer<frmMain> main = new frmMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    delete splash.data();

    try {
        Clear_RXQ_Table();
    } catch (const DbError& error) {
        // Told by the start's fatal box.
        fatal(QStringLiteral("The appliance list in the data file %1 cannot be emptied: %2. QZV cannot start.")
                  .arg(QDir::toNativeSeparators(Program.RXQDBPath), error.reason()));
        delete main.data();
        return false;
    }
    Program.RXQIPAddr = QStringLiteral("10.20.1.120");
    Reset_All();
    Load_Port_Setting();
    Program.AutoTemp = true;
    Program.AutoTempSuspended = false;

    const QString commandLine = commandLineOf(arguments);
    if (!commandLine.isEmpty())
        openCommandLineDocument(main, commandLine);
    // A close that reached the main window during the open's boxes unloads it,
    // and the program ends as it would have once shown. Its deletion was held
    // back while the boxes ran, or, closed in a box's last turn of the event
    // loop, is still posted: both are done here.
    if (main) {
        QCoreApplication::sendPostedEvents(main, QEvent::DeferredDelete);
        finishHeldDeletions();
    }
    if (!main)
        return false;

    main->Check_RML_Status();
    main->show();
    return true;
}

} // namespace qzv
