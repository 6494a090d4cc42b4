#include "appliance/RXQTransfer.h"

#include "appliance/RXQFile.h"

#include "core/DateTimeQuestion.h"
#include "core/Dialogs.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/ServicedWait.h"
#include "core/TransferGuard.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <functional>
#include <optional>
#include <vector>

#include <unistd.h>

namespace qzv {
namespace {

struct ResultBox {
    int code;
    QString text;
    QString title;
    MsgIcon icon;
};
using ResultBoxes = std::vector<ResultBox>;

const ResultBox StatusUnknown{RXQNoReport, QStringLiteral("Status unknown, missing report file!"),
                              QStringLiteral("RXQ Status Unknown"), MsgIcon::Exclamation};
const ResultBox NoResponse{1, QStringLiteral("No Response from RXQ!"), QStringLiteral("RXQ Error"),
                           MsgIcon::Exclamation};
const QString Unchanged = QStringLiteral("RXQ Unchanged");
const QString Failed = QStringLiteral("Transfer Failed");
const QString Updated = QStringLiteral("RXQ Updated");

const ResultBoxes WriteBoxes{
    {RXQToolMissing, QStringLiteral("Unable to Write File to RXQ, Missing rxqcmd.exe!"), Unchanged, MsgIcon::Exclamation},
    StatusUnknown,
    {0, QStringLiteral("RXQ Configuration File Transfer to RXQ, Successful."), Updated, MsgIcon::None},
    NoResponse,
    {2, QStringLiteral("Unable to Write File to RXQ, RXQ was not updated!"), Failed, MsgIcon::Exclamation},
};
const ResultBoxes ReadBoxes{
    {RXQToolMissing, QStringLiteral("Unable to Read File from RXQ, Missing rxqcmd.exe!"), Unchanged, MsgIcon::Exclamation},
    StatusUnknown,
    {0, QStringLiteral("RXQ Configuration File Transfer from RXQ, Successful."), QStringLiteral("File Saved"),
     MsgIcon::None},
    NoResponse,
    {2, QStringLiteral("Unable to Read File from RXQ, File was not updated!"), Failed, MsgIcon::Exclamation},
    {3, QStringLiteral("Unable to Find File!"), QStringLiteral("Transfer Aborted"), MsgIcon::Exclamation},
};
const ResultBoxes ClockBoxes{
    {RXQToolMissing, QStringLiteral("Unable to Set RXQ Clock, Missing rxqcmd.exe!"), Unchanged, MsgIcon::Exclamation},
    StatusUnknown,
    {0, QStringLiteral("Set RXQ Clock, Successful."), Updated, MsgIcon::None},
    NoResponse,
    {2, QStringLiteral("Unable to Set RXQ Clock, Transfer Failed!"), Unchanged, MsgIcon::Exclamation},
};
const ResultBoxes RateBoxes{
    {RXQToolMissing, QStringLiteral("Unable to Set Broadcast Rate, Missing rxqcmd.exe!"), Unchanged,
     MsgIcon::Exclamation},
    StatusUnknown,
    {0, QStringLiteral("Set RXQ Broadcast Rate, Successful."), Updated, MsgIcon::None},
    NoResponse,
    {2, QStringLiteral("Unable to Set Broadcast Rate, Transfer Failed!"), Unchanged, MsgIcon::Exclamation},
};
// Code 0 has its own sequence: the version first, then the success box.
const ResultBoxes FirmwareBoxes{
    {RXQToolMissing, QStringLiteral("Unable to Get Firmware Version, Missing rxqcmd.exe!"), Unchanged,
     MsgIcon::Exclamation},
    StatusUnknown,
    {1, QStringLiteral("No Response from RXQ"), QStringLiteral("RXQ Error"), MsgIcon::None},
    {2, QStringLiteral("Unable to Read Firmware Version"), Failed, MsgIcon::Exclamation},
};

// A code no box is given for shows nothing.
void showResult(const ResultBoxes& boxes, int code)
{
    for (const ResultBox& box : boxes)
        if (box.code == code) {
            msgBox(box.text, MsgButtons::Ok, box.icon, box.title);
            return;
        }
}

constexpr qint64 ResultTextLimit = 64;
constexpr qint64 FirmwareReadLimit = 4096;
constexpr int FirmwareTextLimit = 64;

QString toolPath(const QString& programName) { return Program.RXQFolder + QLatin1Char('/') + programName; }

// A file step of the runner that failed: the runner reports it and goes on.
void showRunnerFailure(QFileDevice::FileError error, const QString& reason)
{
    msgBox(QStringLiteral("Tessik.frmRXQ.cmdtftp_RXQ_Click") + QString::number(int(error)) + reason);
}

void showCannotWrite(const QString& path, const QString& reason)
{
    if (toldFolderMoved(path))
        return;
    msgBox(QStringLiteral("Unable to write %1: %2.").arg(QDir::toNativeSeparators(path), reason), MsgButtons::Ok,
           MsgIcon::Exclamation, Unchanged);
}

// Nothing is removed, written or run in a program folder or an RXQ folder
// that is no longer the one start-up checked, nor a tool that others could
// have changed.
bool toolMayRun(const QString& program)
{
    // Another copy's folder may stand at the name: the same box as every write there.
    if (programFolderMoved()) {
        showProgramFolderMoved();
        return false;
    }
    QString refusal;
    if (const OpenToOthers folder = programFolderChanged(); folder.isOpen())
        refusal = refusalText(QStringLiteral("The program folder %1").arg(QDir::toNativeSeparators(Program.ProgramFolder)),
                              folder);
    else if (const OpenToOthers changed = rxqFolderChanged(); changed.isOpen())
        refusal = refusalText(QStringLiteral("The folder %1").arg(QDir::toNativeSeparators(Program.RXQFolder)), changed);
    else if (const OpenToOthers open = fileOpenToOthers(program); open.isOpen())
        refusal = refusalText(QStringLiteral("The appliance tool %1").arg(QDir::toNativeSeparators(program)), open);
    if (refusal.isEmpty())
        return true;
    msgBox(refusal + QStringLiteral(" Nothing was sent to the RXQ."), MsgButtons::Ok, MsgIcon::Exclamation, Unchanged);
    return false;
}

// Stale data must never pass for what the appliance just sent.
bool removeStale(const QString& path)
{
    QFile file(path);
    if ((!file.exists() && !QFileInfo(path).isSymLink()) || file.remove())
        return true;
    showCannotWrite(path, file.errorString());
    return false;
}

bool writeRequest(const QString& command, const QString& argument)
{
    const QByteArray request =
        (Program.RXQIPAddr + QStringLiteral("\r\n") + command + QStringLiteral("\r\n") + argument).toLatin1();
    const QString reason = writeWholeFile(Program.RXQInputPath, request, FileOwner::Program);
    if (!reason.isEmpty())
        showCannotWrite(Program.RXQInputPath, reason);
    return reason.isEmpty();
}

// Clears what an earlier run left, writes the request, lets the operation
// prepare its files and runs the tool; nothing when the tool was not run. The
// old files go first: a run that cannot clear them has changed nothing, not
// even the list's saved mark.
std::optional<int> runRequest(RXQTransferView& view, const QString& command, const QString& argument,
                              const std::function<bool()>& prepare = {}, const QStringList& leftByTheTool = {})
{
    if (!toolMayRun(Program.RXQToolPath) || !removeStale(Program.RXQResultPath))
        return std::nullopt;
    for (const QString& path : leftByTheTool)
        if (!removeStale(path))
            return std::nullopt;
    if (!writeRequest(command, argument) || (prepare && !prepare()))
        return std::nullopt;
    return Run_RXQ_Command(view, RXQToolName);
}

// Waits with the event loop running until the tool has ended; false when it
// is still running after `timeoutMs`. Nothing else starts meanwhile.
bool waitForTool(QProcess& process, int timeoutMs)
{
    return servicedWait(&process, &QProcess::finished, [&process] { return process.state() == QProcess::NotRunning; },
                        timeoutMs);
}

// Runs the tool in the RXQ folder, where its exchange files lie; false when it
// could not start or did not end in time. The window is serviced meanwhile,
// its guarded entries off: the runner holds the transfer's scope.
bool runTool(const QString& program)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments({});
    process.setWorkingDirectory(Program.RXQFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A group of its own, so that a time-out also ends whatever the tool started.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    if (waitForTool(process, rxqToolTimings().toolTimeoutMs))
        return true;
    ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
    process.kill();
    process.waitForFinished(-1);
    return false;
}

// The result text as a code; empty or other text, or something that is not
// a file, counts as no report.
int readResult()
{
    QFile file;
    switch (const RegularFileOpen opened = openRegularFile(file, Program.RXQResultPath); opened.found) {
    case FileFound::Opened: break;
    case FileFound::Missing:
    case FileFound::NotRegular: return RXQNoReport;
    case FileFound::Failed: showRunnerFailure(QFileDevice::OpenError, opened.reason); return RXQNoReport;
    }
    // No result code is longer than this; a longer text is no report, and is never read whole.
    const QByteArray text = file.read(ResultTextLimit + 1);
    if (text.size() > ResultTextLimit)
        return RXQNoReport;
    bool isNumber = false;
    const int code = QString::fromLatin1(text).trimmed().toInt(&isNumber);
    return isNumber ? code : RXQNoReport;
}

// The version as the label shows it: the first line, cut short. The label lays
// out all of its text on every repaint, so a whole file must never reach it.
QString firmwareText(QFile& file)
{
    QByteArray head = file.read(FirmwareReadLimit);
    if (const qsizetype end = head.indexOf('\n'); end >= 0)
        head.truncate(end);
    if (const qsizetype end = head.indexOf('\r'); end >= 0)
        head.truncate(end);
    return QString::fromLatin1(head.left(FirmwareTextLimit));
}

} // namespace

RXQToolTimings& rxqToolTimings()
{
    static RXQToolTimings timings;
    return timings;
}

std::optional<int> Run_RXQ_Command(RXQTransferView& view, const QString& programName)
{
    const TransferScope transfer;
    const QString program = toolPath(programName);
    if (transfer.refused() || !toolMayRun(program))
        return std::nullopt;
    view.showToolBusy();
    std::optional<int> code;
    // An old result left in place would be read back as this run's.
    if (removeStale(Program.RXQResultPath)) {
        code = RXQToolMissing;
        if (QFileInfo(program).isFile())
            code = runTool(program) ? readResult() : RXQNoReport;
    }
    view.Update_RXQ_Controls();
    return code;
}

void sendRXQConfiguration(RXQTransferView& view)
{
    const TransferScope transfer;
    if (transfer.refused())
        return;
    view.disableSelectionButtons();
    // The request first: a list written to config.rxq counts as saved.
    const auto code = runRequest(view, QStringLiteral("send"), QStringLiteral("0"), [] {
        QString reason;
        if (Create_RXQ(Program.RXQConfigPath, &reason))
            return true;
        showCannotWrite(Program.RXQConfigPath, reason);
        return false;
    });
    if (code)
        showResult(WriteBoxes, *code);
}

void receiveRXQConfiguration(RXQTransferView& view)
{
    const TransferScope transfer;
    if (transfer.refused())
        return;
    view.disableSelectionButtons();
    const auto code = runRequest(view, QStringLiteral("rcv"), QStringLiteral("0"), {}, {Program.RXQConfigPath});
    if (!code)
        return;
    // A success that left no list is told as such, and alone.
    if (*code == 0 && !QFileInfo(Program.RXQConfigPath).isFile()) {
        msgBox(QStringLiteral("Unable to Read File from RXQ: rxqcmd.exe reported success but left no "
                              "configuration file %1.")
                   .arg(QDir::toNativeSeparators(Program.RXQConfigPath)),
               MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("File Not Found"));
        return;
    }
    showResult(ReadBoxes, *code);
    if (*code != 0)
        return;
    if (msgBox(QStringLiteral("The RXQ configuration data is now available for viewing.\r\n\r\n\t"
                              "Open config.rxq file now?"),
               MsgButtons::YesNo, MsgIcon::None, QStringLiteral("RXQ Configuration List")) != MsgAnswer::Yes)
        return;
    // The appliance's list replaces an unsaved one only once it has been offered for saving.
    if (!listMayBeReplaced())
        return;
    RXQ_File_In(Program.RXQConfigPath, QStringLiteral("config.rxq"));
}

void setRXQClock(RXQTransferView& view, bool dst)
{
    const TransferScope transfer;
    if (transfer.refused())
        return;
    view.disableSelectionButtons();
    if (!askSetDateAndTime())
        return;
    if (const auto code = runRequest(view, QStringLiteral("date"), dst ? QStringLiteral("1") : QStringLiteral("0")))
        showResult(ClockBoxes, *code);
}

void setRXQBroadcastRate(RXQTransferView& view, const QString& rate)
{
    const TransferScope transfer;
    if (transfer.refused())
        return;
    view.disableSelectionButtons();
    if (!rate.trimmed().isEmpty()) {
        if (const auto code = runRequest(view, QStringLiteral("rate"), rate))
            showResult(RateBoxes, *code);
    }
    view.resetBroadcastRate();
}

void getRXQFirmwareVersion(RXQTransferView& view)
{
    const TransferScope transfer;
    if (transfer.refused())
        return;
    view.disableSelectionButtons();
    const auto code = runRequest(view, QStringLiteral("fw"), QStringLiteral("0"), {}, {Program.RXQFirmwarePath});
    if (!code)
        return;
    if (*code != 0) {
        showResult(FirmwareBoxes, *code);
        return;
    }
    if (QFile version; openRegularFile(version, Program.RXQFirmwarePath))
        view.setFirmwareVersion(firmwareText(version));
    else
        msgBox(QStringLiteral("Unable to display Firmware Version"), MsgButtons::Ok, MsgIcon::Exclamation,
               QStringLiteral("File Not Found"));
    msgBox(QStringLiteral("RXQ Firmware Version Query, Successful."), MsgButtons::Ok, MsgIcon::None,
           QStringLiteral("Firmware"));
}

} // namespace qzv
