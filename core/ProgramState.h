#pragma once
// The process-wide program state shared by every window and module.
// One instance, `Program`; tests reset it with resetProgramState(). State that
// only one subsystem uses stays in that subsystem.

#include "core/DocumentEdits.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>

namespace qzv {

inline constexpr int PageImageSize = 2097;   // indexes 0..2096

// The appliance tool, which the program runs from its RXQ folder.
inline const QString RXQToolName = QStringLiteral("rxqcmd.exe");

struct ProgramState {
    // Data files (built once by Main).
    QString ProgramFolder;
    QString WorkDBPath;
    QString EmptyDBPath;
    QString DefaultsDBPath;
    QString RXQDBPath;
    QString ReportDBPath;
    // The appliance tool's folder, where its exchange files and the lists live.
    QString RXQFolder;
    QString RXQConfigPath;
    // The tool and the files it and the program speak through: the request, its result, the firmware version.
    QString RXQToolPath;
    QString RXQInputPath;
    QString RXQResultPath;
    QString RXQFirmwarePath;
    // The lock file that one running copy holds (ProgramLock).
    QString LockPath;

    // Current document.
    QString RMLPath;
    QString RMLSavePath;
    QString RMLFileTitle;
    bool Saved = true;
    // The user's changes to the channel map and the installer values, saved
    // or not, on the card or not: a Read or Learn that would lose them asks
    // first. What the program changes itself is no edit.
    DocumentEdits Edits;
    bool MapPresent = false;
    bool InstallPresent = false;
    int ChannelCount = 0;
    int ImageBytes = 0;
    QString SelLogical = QStringLiteral("0");
    int ChassisID = 0;
    int HVMNVRAMVer = 255;
    int MenuItemZero = 0;
    QVariant ModelDesc = QString();
    QString IMTemplate;
    bool TemplateLoaded = false;
    bool LoadDefaults = false;
    bool FileHasInstall = false;
    bool FileHasTVSetup = false;
    bool AutoTemp = true;
    bool AutoTempSuspended = false;
    bool FactoryMode = false;

    // Card and link. An element without a value has never been written.
    std::array<std::optional<std::uint8_t>, PageImageSize> PageImage{};
    int CardChassisID = 0;
    int CardNVRAMVer = 0;
    bool NewStatusPage = false;
    // The device that the last transfer reached the card through.
    QString CardDevice;
    int CmdByte = 0;
    int DataByte = 0;
    int Mode = 0;
    QString Operation;
    bool Learning = false;
    bool CommError = false;
    int TimeoutSecs = 0;
    QString FrameHex;
    // Receive buffer: every byte received since the last transmission, unchanged.
    QByteArray InBuf;
    bool Received = false;

    // Windows and shutdown.
    bool CancelExit = false;
    bool RMLSaveCancelled = false;
    bool RXQSaveCancelled = false;
    bool WriteAll = false;
    bool RXQSwitching = false;

    // Management appliance.
    QString RXQIPAddr;
    bool RXQListSaved = true;
    bool RXQListHasMap = false;
};

inline ProgramState Program;

// Start values, as when the process starts (before Main sets anything), for
// Program and for the state that a subsystem keeps of its own.
void resetProgramState();
// A subsystem's own state registers how it gets back its start values.
void onProgramStateReset(void (*reset)());

// The data-file paths, those of the RXQ folder and the tool's files, and the lock file's, from the program folder.
void buildDataPaths(const QString& programFolder);

} // namespace qzv
