#pragma once
// What the benchmarks share: a private program folder and a card paced at 9600 baud on COM1.

#include "core/ProgramState.h"
#include "core/SerialPort.h"
#include "tools/cardsim/CardSimulator.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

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

} // namespace qzv::bench
