#include "core/WholeFile.h"

#include "core/ProgramFolder.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzv {
namespace {

QString systemReason(int error) { return qt_error_string(error); }

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The folder's path as the system resolves it, every link and ".." in turn; "" when it cannot be reached.
QString realPath(const QString& folder)
{
    char* real = ::realpath(nativePath(folder).constData(), nullptr);
    if (!real)
        return {};
    const QString path = QFile::decodeName(real);
    std::free(real);
    return path;
}

} // namespace

QString whereLinksLead(const QString& path)
{
    // Not cleaned as text: the system reads ".." after a link from the link's target.
    QString at = QDir::isAbsolutePath(path) ? path : joined(QDir::currentPath(), path);
    for (int depth = 0; depth < 40; ++depth) {
        const qsizetype slash = at.lastIndexOf(QLatin1Char('/'));
        const QString name = at.mid(slash + 1);
        // No file's name (".", "..", a closing "/"): a folder, which no write takes.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
            const QString real = realPath(at);
            return real.isEmpty() ? at : real;
        }
        const QString folder = realPath(slash == 0 ? QStringLiteral("/") : at.left(slash));
        // A folder that cannot be reached: the write says why.
        if (folder.isEmpty())
            return at;
        at = joined(folder, name);
        char target[4096];
        const ssize_t length = ::readlink(nativePath(at).constData(), target, sizeof target);
        if (length <= 0 || length == ssize_t(sizeof target))
            break;
        // A relative target is read against the link's real folder, as the system reads it.
        const QString next = QFile::decodeName(QByteArray(target, int(length)));
        at = QDir::isAbsolutePath(next) ? next : joined(folder, next);
    }
    return at;
}

FolderSeen::FolderSeen(const QString& path)
{
    struct stat status {};
    if (::stat(nativePath(QFileInfo(path).absolutePath()).constData(), &status) == 0) {
        seen_ = true;
        device_ = status.st_dev;
        inode_ = status.st_ino;
    }
}

QString FolderSeen::changedAt(const WritePlace& place) const
{
    struct stat status {};
    if (seen_ && ::fstat(place.folder, &status) == 0 && status.st_dev == device_ && status.st_ino == inode_)
        return {};
    return QStringLiteral("its folder was replaced by another while the question waited; nothing was written");
}

namespace {

// A new file is named after its target as no user names a file: hidden, the
// target's name, the program's mark ".qzv-", eight lower-case hexadecimal
// digits and "~" (".hotel.rml.qzv-1a2b3c4d~"), so that the start's sweep
// never takes a user's backup ("hotel.rml.20240601~") for one.
constexpr int NewFileDigits = 8;
constexpr char NewFileMark[] = ".qzv-";

// The name of a new file beside the file named `target` in the same folder.
QString newFileName(const QString& target)
{
    const QString digits = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), NewFileDigits, 16, QLatin1Char('0'));
    return QLatin1Char('.') + target + QLatin1String(NewFileMark) + digits + QLatin1Char('~');
}

constexpr qsizetype NewFileMarkSize = sizeof NewFileMark - 1;

bool isNewFileName(const QByteArray& name)
{
    const qsizetype mark = name.size() - NewFileDigits - 1 - NewFileMarkSize;
    if (mark < 2 || !name.startsWith('.') || !name.endsWith('~') || name.mid(mark, NewFileMarkSize) != NewFileMark)
        return false;
    const QByteArray digits = name.mid(mark + NewFileMarkSize, NewFileDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The name of a new file of a write to the file named `target`, and of no other.
bool isNewFileNameOf(const QByteArray& name, const QByteArray& target)
{
    return name.size() == 1 + target.size() + NewFileMarkSize + NewFileDigits + 1 && name.mid(1, target.size()) == target
           && isNewFileName(name);
}

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Removes the new file `name` in `folder` that a write cut short left: a link
// as itself, a regular file only while no write holds it (each holds its new
// file by a lock until it takes its target's place), nothing else. A file
// that cannot be opened to see that is left.
void removeLeftover(int folder, const char* name)
{
    struct stat found {};
    if (::fstatat(folder, name, &found, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (S_ISLNK(found.st_mode)) {
        ::unlinkat(folder, name, 0);
        return;
    }
    if (!S_ISREG(found.st_mode))
        return;
    // Without blocking and without following: what stands there now may be no longer the file looked at.
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folder, name, O_RDONLY | flags);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(folder, name, O_WRONLY | flags);
    if (fd < 0)
        return;
    // Removed under a lock of its own, so that a write that has just made it
    // finds it gone and takes another name (shared, as NFS grants that to a
    // file open for reading). Only a write's lock keeps it: on a file system
    // without locks it goes as ever.
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && sameFile(opened, found)
        && (::flock(fd, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK))
        ::unlinkat(folder, name, 0);
    ::close(fd);
}

// Removes from the held folder `folder` the leftovers whose names `matches`;
// one that cannot be listed is left as it is.
template <typename Matches>
void removeLeftovers(int folder, Matches matches)
{
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return;
    DIR* entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(entries))
        if (matches(QByteArray(entry->d_name)))
            removeLeftover(folder, entry->d_name);
    ::closedir(entries);
}

// The folder of a write, held open from its check to the rename, so that
// every step is made in the folder checked; its path names it in reasons.
class HeldFolder {
public:
    explicit HeldFolder(const QString& target)
    {
        const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
        path_ = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : target.left(slash);
        name_ = target.mid(slash + 1);
        fd_ = ::open(nativePath(path_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder the user may write but not read is held all the same; it cannot be synced.
        if (fd_ < 0 && errno == EACCES) {
            fd_ = ::open(nativePath(path_).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            syncable_ = false;
        }
        if (fd_ < 0)
            reason_ = systemReason(errno);
    }
    ~HeldFolder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const QString& reason() const { return reason_; }
    WritePlace place() const { return {fd_, name_}; }

    // The new name on disk too, so that a power cut finds the new file or the old one; "" or the reason.
    QString sync() const
    {
        // A file system that cannot sync a folder says EINVAL.
        if (!syncable_ || ::fsync(fd_) == 0 || errno == EINVAL)
            return {};
        return QStringLiteral("its folder %1 cannot be written to disk (%2)")
            .arg(QDir::toNativeSeparators(path_), systemReason(errno));
    }

private:
    QString path_;
    QString name_;
    int fd_ = -1;
    bool syncable_ = true;
    QString reason_;
};

// The new file beside the target in its held folder: made here, never an existing file or a link.
class NewFile {
public:
    NewFile(const HeldFolder& folder, const QString& target) : folder_(folder), place_(folder.place())
    {
        const QByteArray name = nativePath(place_.name);
        // The mode of the file it replaces, else what a new file of the user gets.
        struct stat old {};
        const bool replaces = ::fstatat(place_.folder, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
        // A file made read-only is kept so, as any program that writes it in place would have to.
        if (replaces && ::faccessat(place_.folder, name.constData(), W_OK, 0) != 0) {
            reason_ = QStringLiteral("%1 is read-only (%2)").arg(QDir::toNativeSeparators(target), systemReason(errno));
            return;
        }
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            name_ = newFileName(place_.name);
            fd_ = ::openat(place_.folder, nativePath(name_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           0666);
            if (fd_ < 0 && errno != EEXIST)
                break;
            if (fd_ >= 0 && !holdAsMade()) {
                release();
                errno = EEXIST;
            }
        }
        if (fd_ < 0) {
            reason_ = systemReason(errno);
            name_.clear();
            return;
        }
        if (replaces)
            ::fchmod(fd_, old.st_mode & 07777);
    }
    ~NewFile()
    {
        if (!name_.isEmpty())
            ::unlinkat(place_.folder, nativePath(name_).constData(), 0);
        release();
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const QString& reason() const { return reason_; }

    // Every byte, or false with the reason: a short write carries none, the next one has it.
    bool write(const char* data, qint64 size)
    {
        for (qint64 done = 0; done < size;) {
            const ssize_t written = ::write(fd_, data + done, size_t(size - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                reason_ = systemReason(written < 0 ? errno : ENOSPC);
                return false;
            }
            done += written;
        }
        return true;
    }
    bool fail(const QString& reason)
    {
        reason_ = reason;
        return false;
    }

    // Every byte on disk, the file closed.
    bool sync()
    {
        const int fd = std::exchange(fd_, -1);
        if (::fsync(fd) != 0 && errno != EINVAL) {
            reason_ = systemReason(errno);
            ::close(fd);
            return false;
        }
        if (::close(fd) != 0) {
            reason_ = systemReason(errno);
            return false;
        }
        return true;
    }

    // At the target's name in the held folder, once synced (a link there is replaced, not followed).
    bool replace()
    {
        if (::renameat(place_.folder, nativePath(name_).constData(), place_.folder, nativePath(place_.name).constData())
            != 0) {
            reason_ = systemReason(errno);
            return false;
        }
        name_.clear();
        release();
        reason_ = folder_.sync();
        return reason_.isEmpty();
    }

private:
    // Locked from its making until it has taken the target's place, so that
    // the clean-up after another write of that name leaves it; false when
    // such a clean-up had it first, which takes it. The lock is held by a
    // descriptor of its own, which sync() leaves open.
    bool holdAsMade()
    {
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            return false;
        lock_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        struct stat made {};
        struct stat named {};
        return ::fstat(fd_, &made) == 0
               && ::fstatat(place_.folder, nativePath(name_).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
               && sameFile(made, named);
    }
    void release()
    {
        for (int* fd : {&fd_, &lock_})
            if (*fd >= 0)
                ::close(std::exchange(*fd, -1));
    }

    const HeldFolder& folder_;
    const WritePlace place_;
    QString name_;   // of the new file, in the held folder
    int fd_ = -1;
    int lock_ = -1;
    QString reason_;
};

// Runs `check`, then `fill` on the new file, then `lastStep`, then puts it in
// place; the new file goes whenever a step fails.
template <typename Fill>
QString writeThrough(const QString& path, FileOwner owner, Fill fill, const WriteStep& check, const WriteStep& lastStep = {})
{
    const QString target = owner == FileOwner::User       ? whereLinksLead(path)
                           : owner == FileOwner::Resolved ? path
                                                          : QFileInfo(path).absoluteFilePath();
    const HeldFolder folder(target);
    if (!folder.isOpen())
        return folder.reason();
    // The program's own files only in the folder it started on, looked at once the folder written is held: one
    // that has moved may now be another copy's.
    if (owner == FileOwner::Program && inProgramFolder(target) && programFolderMoved())
        return QStringLiteral("the program folder %1 was moved or replaced while QZV was running")
            .arg(QDir::toNativeSeparators(Program.ProgramFolder));
    if (check) {
        if (QString reason = check(folder.place()); !reason.isEmpty())
            return reason;
    }
    NewFile out(folder, target);
    if (!out.isOpen())
        return out.reason();
    if (const auto& hook = beforeWholeFileWrite())
        hook();
    if (!fill(out) || !out.sync())
        return out.reason();
    if (lastStep) {
        if (QString reason = lastStep(folder.place()); !reason.isEmpty())
            return reason;
    }
    if (!out.replace())
        return out.reason();
    // Once the new file is in place, what earlier writes of the name left when
    // cut short holds nothing that the file lacks; one that cannot go fails no write.
    const QByteArray name = nativePath(folder.place().name);
    removeLeftovers(folder.place().folder, [&name](const QByteArray& found) { return isNewFileNameOf(found, name); });
    return {};
}

} // namespace

QString writeWholeFile(const QString& path, const QByteArray& bytes, FileOwner owner, const WriteStep& check)
{
    return writeThrough(
        path, owner, [&bytes](NewFile& out) { return out.write(bytes.constData(), bytes.size()); }, check);
}

QString copyDeviceToFile(QIODevice& source, const QString& path, FileOwner owner, const WriteStep& check,
                         const WriteStep& lastStep)
{
    return writeThrough(
        path, owner,
        [&source](NewFile& out) {
        while (!source.atEnd()) {
            const QByteArray chunk = source.read(1 << 16);
            if (chunk.isEmpty())
                return out.fail(source.errorString());
            if (!out.write(chunk.constData(), chunk.size()))
                return false;
        }
        return true;
        },
        check, lastStep);
}

QString copyFileToFile(const QString& source, const QString& target, FileOwner owner, const WriteStep& check,
                       const WriteStep& lastStep)
{
    QFile from;
    const RegularFileOpen opened = openRegularFile(from, source);
    switch (opened.found) {
    case FileFound::Opened: break;
    case FileFound::Missing: return QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(source));
    // A pipe or a device in its place would block the copy or never end it.
    case FileFound::NotRegular: return QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(source));
    case FileFound::Failed: return opened.reason;
    }
    return copyDeviceToFile(from, target, owner, check, lastStep);
}

RegularFileOpen openRegularFile(QFile& file, const QString& path)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {errno == ENOENT ? FileFound::Missing : FileFound::Failed, systemReason(errno)};
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return {FileFound::Failed, systemReason(error)};
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return {FileFound::NotRegular, {}};
    }
    // Reads of a regular file never block; the flag only kept the open from waiting on a pipe.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {FileFound::Failed, file.errorString()};
    }
    return {FileFound::Opened, {}};
}

bool isWholeFileTemporary(const QString& fileName) { return isNewFileName(QFile::encodeName(fileName)); }

void removeWriteLeftovers(const QString& folder)
{
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    removeLeftovers(fd, isNewFileName);
    ::close(fd);
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::function<void()>& beforeWholeFileWrite()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace qzv
