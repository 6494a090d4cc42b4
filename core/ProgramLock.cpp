#include "core/ProgramLock.h"

#include "core/Dialogs.h"
#include "core/ProgramState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <memory>

namespace qzv {
namespace {

std::unique_ptr<QLockFile>& programLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// Why the lock file cannot be taken, when no running copy holds it: what is
// in its place, or the system's reason for making a file in the folder.
QString lockFailureReason(const QString& path)
{
    const QFileInfo lock(path);
    if (lock.exists() && !lock.isFile())
        return QStringLiteral("its lock file %1 is not a regular file").arg(lock.fileName());
    if (lock.exists()) {
        QFile held(path);
        if (!held.open(QIODevice::ReadWrite))
            return QStringLiteral("its lock file %1 cannot be used (%2)").arg(lock.fileName(), held.errorString());
    }
    QFile probe(path + QStringLiteral(".probe-%1").arg(QCoreApplication::applicationPid()));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("its lock file %1 cannot be created (%2)").arg(lock.fileName(), probe.errorString());
    probe.close();
    probe.remove();
    return QStringLiteral("its lock file %1 cannot be created").arg(lock.fileName());
}

// A lock failure is a running copy only when the lock names its process.
bool heldByRunningCopy(QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    return lock.error() == QLockFile::LockFailedError && lock.getLockInfo(&pid, &host, &application);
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
            heldByRunningCopy(*next)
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
