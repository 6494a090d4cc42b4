#include "core/ProgramLock.h"

#include "core/Dialogs.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <memory>

namespace qzv {
namespace {

std::unique_ptr<QLockFile>& programLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// Why the lock file could not be made: the system's reason for creating it.
QString lockFailureReason(const QString& path)
{
    QFile probe(path);
    if (!probe.open(QIODevice::ReadWrite))
        return probe.errorString();
    probe.close();
    probe.remove();
    return QStringLiteral("its lock file could not be created");
}

} // namespace

bool lockProgramFolder()
{
    std::unique_ptr<QLockFile>& lock = programLock();
    const QString path = Program.ProgramFolder + QStringLiteral("/qzv.lock");
    if (lock && lock->fileName() == path && lock->isLocked())
        return true;
    auto next = std::make_unique<QLockFile>(path);
    next->setStaleLockTime(0);
    if (!next->tryLock(0)) {
        const QString folder = QDir::toNativeSeparators(Program.ProgramFolder);
        // Only a lock held by a running copy means one; anything else is the folder's own fault.
        const QString text =
            next->error() == QLockFile::LockFailedError
                ? QStringLiteral("QZV is already running. Only one copy of the program can use the folder %1.")
                      .arg(folder)
                : QStringLiteral("The program folder %1 cannot be used: %2. QZV cannot start.")
                      .arg(folder, lockFailureReason(path));
        msgBox(text, MsgButtons::Ok, MsgIcon::Critical, DefaultTitle);
        return false;
    }
    lock = std::move(next);
    return true;
}

void releaseProgramLock() { programLock().reset(); }

} // namespace qzv
