#pragma once
// What the benchmarks share: a private program folder and a card paced at 9600 baud on COM1.

#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "core/SerialPort.h"
#include "tools/cardsim/CardSimulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace qzv::bench {

inline constexpr double BytesPerSecond = 960.0;

// The settings and the data files in `dir`; the working database a fresh copy of empty.mdb.
inline bool prepareProgramFolder(const QTemporaryDir& dir, const QStringList& dataFiles)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("config")));
    buildDataPaths(dir.path());
    for (const QString& name : dataFiles) {
        const QString target = dir.filePath(name);
        if (!QFile::copy(QStringLiteral(QZV_BUILT_DATA_DIR "/") + name, target) ||
            !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner)) {
            std::fprintf(stderr, "no %s in %s: build the project first\n", qPrintable(name), QZV_BUILT_DATA_DIR);
            return false;
        }
    }
    return QFile::copy(dir.filePath(QStringLiteral("empty.mdb")), Program.WorkDBPath) &&
           QFile::setPermissions(Program.WorkDBPath, QFile::ReadOwner | QFile::WriteOwner);
}

// Starts the card paced at 9600 baud and points COM1 at it.
inline bool startPacedCard(cardsim::CardSimulator& card)
{
    card.setPaced(true);
    QString error;
    if (!card.start(&error)) {
        std::fprintf(stderr, "cardsim: %s\n", qPrintable(error));
        return false;
    }
    QSettings().setValue(QStringLiteral("Ports/COM1"), card.devicePath());
    Load_Port_Setting();
    return true;
}

// Any box means the transfer went wrong: print it and answer OK.
class CountingDialogs final : public DialogBackend {
public:
    MsgAnswer message(const MessageRequest& request) override
    {
        ++boxes;
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return MsgAnswer::Ok;
    }
    std::optional<FileChoice> file(const FileDialogRequest&) override { return std::nullopt; }
    int boxes = 0;
};

// One line: the bytes on the wire, their time, the time taken without the transfer's own pauses, the ratio.
inline void report(const char* what, qint64 elapsedMs, int bytes, double pauses)
{
    const double wire = bytes / BytesPerSecond;
    const double took = double(elapsedMs) / 1000.0 - pauses;
    std::printf("%-34s %5d bytes  wire %6.3f s  took %6.3f s + pauses %.1f s  ratio %.3f\n", what, bytes, wire, took,
                pauses, took / wire);
}

// Before the application is made: the offscreen platform unless one is chosen.
inline void chooseOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The program's names, its folder in `dir` with the working and reference
// databases, and the counting dialogs (owned by the seam); null on failure.
inline CountingDialogs* prepareTransferBench(const QTemporaryDir& dir)
{
    QCoreApplication::setOrganizationName(QStringLiteral("QZV"));
    QCoreApplication::setApplicationName(QStringLiteral("QZV"));
    if (!prepareProgramFolder(dir, {QStringLiteral("empty.mdb"), QStringLiteral("defaults.mdb")}))
        return nullptr;
    auto* dialogs = new CountingDialogs;
    setDialogBackend(std::unique_ptr<DialogBackend>(dialogs));
    return dialogs;
}

} // namespace qzv::bench
