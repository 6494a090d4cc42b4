#include "app/Startup.h"

#include "appliance/RXQTable.h"
#include "channelmap/LogoCatalogue.h"
#include "core/DataFiles.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Documents.h"
#include "core/Pause.h"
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

#include <filesystem>
#include <memory>
#include <system_error>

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

std::filesystem::path fileSystemPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString systemReason(const std::error_code& error) { return QString::fromLocal8Bit(error.message().c_str()); }

// The program folder with its RXQ folder, made when missing. The tool's
// files are written in RXQ: a link there would put them anywhere.
bool makeProgramFolder()
{
    const QString folder = QDir::toNativeSeparators(Program.ProgramFolder);
    std::error_code error;
    std::filesystem::create_directories(fileSystemPath(Program.ProgramFolder), error);
    if (error) {
        fatal(QStringLiteral("The program folder %1 cannot be made (%2). QZV cannot start.")
                  .arg(folder, systemReason(error)));
        return false;
    }
    const QString rxq = Program.ProgramFolder + QStringLiteral("/RXQ");
    if (const QFileInfo link(rxq); link.isSymLink()) {
        fatal(QStringLiteral("The folder RXQ in the program folder %1 is a link to %2, not a folder of its own. "
                             "QZV cannot start.")
                  .arg(folder, QDir::toNativeSeparators(link.symLinkTarget())));
        return false;
    }
    std::filesystem::create_directory(fileSystemPath(rxq), error);
    if (error) {
        fatal(QStringLiteral("The folder RXQ in the program folder %1 cannot be made (%2). QZV cannot start.")
                  .arg(folder, systemReason(error)));
        return false;
    }
    return true;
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

void openCommandLineDocument(frmMain* main, const QString& commandLine)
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
    if (!openDocument(path))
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
    for (const QString& folder : {Program.ProgramFolder, Program.ProgramFolder + QStringLiteral("/RXQ")})
        removeWriteLeftovers(folder);
    if (!provideDataFiles())
        return false;
    if (const QString problem = dataFilesProblem({{Program.DefaultsDBPath, {logoTable()}}, {Program.RXQDBPath, {rxqTable()}}}); !problem.isEmpty()) {
        fatal(problem);
        return false;
    }
    if (!replaceWorkingDatabase())
        return false;

    frmSplash* splash = loadSplashWindow();
    showPainted(splash);
    Pause(startupTimings().splashPauseSecs);

    auto* main = new frmMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    delete splash;

    try {
        Clear_RXQ_Table();
    } catch (const DbError& error) {
        fatal(QStringLiteral("The appliance list in the data file %1 cannot be emptied: %2. QZV cannot start.")
                  .arg(QDir::toNativeSeparators(Program.RXQDBPath), error.reason()));
        delete main;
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

    main->Check_RML_Status();
    main->show();
    return true;
}

} // namespace qzv
