#include "core/ProgramLock.h"

#include "core/Dialogs.h"
#include "core/ProgramState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <variant>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzv {
namespace {

// The program folder and the lock file of this copy, held open; their
// kernel locks last as long as the descriptors, and go with the process
// however it ends.
struct HeldLock {
    int folderFd = -1;
    int fd = -1;
    QString path;
};

HeldLock& heldLock()
{
    static HeldLock lock;
    return lock;
}

void closeLocks(const HeldLock& lock)
{
    if (lock.fd >= 0)
        ::close(lock.fd);
    if (lock.folderFd >= 0)
        ::close(lock.folderFd);
}

// Why the lock could not be taken: nothing when a running copy holds it.
struct LockFailure {
    bool running = false;
    QString reason;
};

// Every byte of `data` at the start of the file, on disk.
bool writeAll(int fd, const QByteArray& data)
{
    if (::ftruncate(fd, 0) != 0)
        return false;
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t written = ::pwrite(fd, data.constData() + done, size_t(data.size() - done), off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        done += written;
    }
    return ::fsync(fd) == 0;
}

// Opens the lock file and takes its kernel lock. A lock file is stale exactly
// when no live process holds that lock: it is taken over where it stands,
// never removed by name, so that two copies starting at once cannot both win.
std::variant<int, LockFailure> takeLock(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const auto failure = [&name](const QString& what, int error) {
        return LockFailure{false, QStringLiteral("its lock file %1 %2 (%3)").arg(name, what, qt_error_string(error))};
    };
    const auto notRegular = [&name] {
        return LockFailure{false, QStringLiteral("its lock file %1 is not a regular file").arg(name)};
    };
    struct stat before {};
    const bool existed = ::lstat(QFile::encodeName(path).constData(), &before) == 0;
    // Never blocks on a pipe, never follows a link, never reaches the outside tool the program starts.
    // Readable by its user alone: whoever can open it can hold its lock.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP || error == EISDIR || error == ENXIO)
            return notRegular();
        return failure(existed ? QStringLiteral("cannot be used") : QStringLiteral("cannot be created"), error);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return notRegular();
    }
    // Another name of the same file may be anyone's file, which the lines below would overwrite.
    if (opened.st_nlink > 1) {
        ::close(fd);
        return LockFailure{false, QStringLiteral("its lock file %1 is a hard link (the file has %2 names); remove %1, "
                                                 "and the file keeps its other name")
                                      .arg(name)
                                      .arg(opened.st_nlink)};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return LockFailure{true, {}};
        return failure(QStringLiteral("cannot be locked"), error);
    }
    ::fchmod(fd, 0600);
    // The lines name the copy for whoever looks; a full disk or a file size limit refuses them.
    const QByteArray lines = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                             + QCoreApplication::applicationName().toUtf8() + '\n'
                             + QSysInfo::machineHostName().toUtf8() + '\n';
    if (!writeAll(fd, lines)) {
        const int error = errno;
        ::close(fd);
        return failure(QStringLiteral("cannot be created"), error);
    }
    return fd;
}

// The kernel lock on the program folder itself: the one sign that another
// copy runs there, which no change to the lock file can take away. -1 where
// the file system cannot lock a folder (NFS locks only a file open for
// writing): the lock file's own lock then stands alone, as it always did.
std::variant<int, LockFailure> takeFolderLock(const QString& folder)
{
    // Never reaches the outside tool the program starts.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return LockFailure{false, QStringLiteral("it cannot be opened (%1)").arg(qt_error_string(errno))};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return LockFailure{true, {}};
        return -1;
    }
    return fd;
}

// The folder's lock first, then the lock file's, which a copy of an earlier
// build holds alone and which names the copy that runs.
std::variant<HeldLock, LockFailure> takeLocks()
{
    const std::variant<int, LockFailure> folder = takeFolderLock(Program.ProgramFolder);
    if (const auto* failed = std::get_if<LockFailure>(&folder))
        return *failed;
    HeldLock held{std::get<int>(folder), -1, Program.LockPath};
    const std::variant<int, LockFailure> file = takeLock(Program.LockPath);
    if (const auto* failed = std::get_if<LockFailure>(&file)) {
        closeLocks(held);
        return *failed;
    }
    held.fd = std::get<int>(file);
    return held;
}

} // namespace

bool lockProgramFolder()
{
    HeldLock& held = heldLock();
    if (held.fd >= 0 && held.path == Program.LockPath)
        return true;
    const std::variant<HeldLock, LockFailure> taken = takeLocks();
    if (const auto* failed = std::get_if<LockFailure>(&taken)) {
        const QString folder = QDir::toNativeSeparators(Program.ProgramFolder);
        const QString text =
            failed->running
                ? QStringLiteral("QZV is already running. Only one copy of the program can use the folder %1.").arg(folder)
                : QStringLiteral("The program folder %1 cannot be used: %2. QZV cannot start.").arg(folder, failed->reason);
        msgBox(text, MsgButtons::Ok, MsgIcon::Critical, DefaultTitle);
        return false;
    }
    releaseProgramLock();
    held = std::get<HeldLock>(taken);
    return true;
}

void releaseProgramLock()
{
    HeldLock& held = heldLock();
    if (held.fd < 0)
        return;
    // Emptied while still held, so that it names no copy; it stays, and the next start takes it over. Left
    // unemptied it names a copy that no longer runs: stale all the same, as no process holds it.
    const bool emptied = ::ftruncate(held.fd, 0) == 0;
    Q_UNUSED(emptied);
    closeLocks(held);
    held = {};
}

} // namespace qzv
