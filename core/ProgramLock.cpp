#include "core/ProgramLock.h"

#include "core/Dialogs.h"
#include "core/ProgramState.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzv {
namespace {

std::unique_ptr<QLockFile>& programLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// Why the lock file cannot be taken, when no running copy holds it: what is
// in its place, or the system's reason for making and filling a file there.
QString lockFailureReason(const QString& path)
{
    const QFileInfo lock(path);
    if (lock.isSymLink() || (lock.exists() && !lock.isFile()))
        return QStringLiteral("its lock file %1 is not a regular file").arg(lock.fileName());
    if (lock.exists()) {
        QFile held(path);
        if (!held.open(QIODevice::ReadWrite))
            return QStringLiteral("its lock file %1 cannot be used (%2)").arg(lock.fileName(), held.errorString());
    }
    // A lock names its process in a few lines: a full disk refuses them, not the empty file.
    const QByteArray probe = QFile::encodeName(path + QStringLiteral(".probe-%1").arg(QCoreApplication::applicationPid()));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    QString reason;
    if (fd < 0) {
        reason = qt_error_string(errno);
    } else {
        const QByteArray lines(256, '\n');
        if (::write(fd, lines.constData(), size_t(lines.size())) != lines.size() || ::fsync(fd) != 0)
            reason = qt_error_string(errno);
        ::close(fd);
        ::unlink(probe.constData());
    }
    if (reason.isEmpty())
        return QStringLiteral("its lock file %1 cannot be created").arg(lock.fileName());
    return QStringLiteral("its lock file %1 cannot be created (%2)").arg(lock.fileName(), reason);
}

bool namesProcess(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    return lock.getLockInfo(&pid, &host, &application);
}

// Seconds since the lock file was last written; nothing when no regular file stands there.
std::optional<qint64> lockFileAge(const QLockFile& lock)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(lock.fileName()).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return qAbs(QDateTime::currentSecsSinceEpoch() - qint64(status.st_mtime));
}

// A lock file of the last few seconds that names no process yet: a copy
// starting right now has made it and not yet filled it.
bool justMade(const QLockFile& lock)
{
    constexpr qint64 YoungSecs = 5;
    const std::optional<qint64> age = lockFileAge(lock);
    return age && *age < YoungSecs;
}

// A lock failure is a running copy only when the lock names its process, or is being made by one.
bool heldByRunningCopy(const QLockFile& lock)
{
    return lock.error() == QLockFile::LockFailedError && (namesProcess(lock) || justMade(lock));
}

// A lock file that names no process (empty or garbage, as a power cut at the
// start can leave) belongs to no copy: it is removed.
bool removeLockNamingNoProcess(QLockFile& lock)
{
    if (lock.error() != QLockFile::LockFailedError || heldByRunningCopy(lock) || !lockFileAge(lock))
        return false;
    return lock.removeStaleLockFile();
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
    if (!next->tryLock(0) && !(removeLockNamingNoProcess(*next) && next->tryLock(0))) {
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
