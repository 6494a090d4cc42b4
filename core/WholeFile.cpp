#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzv {
namespace {

QString systemReason(int error) { return qt_error_string(error); }

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

} // namespace

QString whereLinksLead(const QString& path)
{
    QString at = QFileInfo(path).absoluteFilePath();
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(at);
        if (!info.isSymLink())
            break;
        if (info.exists())
            return info.canonicalFilePath();
        // Dangling: its target read against the link's real folder, as the system reads it ("../" after a linked folder).
        char target[4096];
        const ssize_t length = ::readlink(nativePath(at).constData(), target, sizeof target);
        if (length <= 0 || length == ssize_t(sizeof target))
            break;
        const QString next = QFile::decodeName(QByteArray(target, int(length)));
        if (QDir::isAbsolutePath(next)) {
            at = next;
            continue;
        }
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        at = (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + next;
    }
    return at;
}

namespace {

// A new file is named after its target as no user names a file: hidden, the
// target's name, the program's mark ".qzv-", eight lower-case hexadecimal
// digits and "~" (".hotel.rml.qzv-1a2b3c4d~"), so that the start's sweep
// never takes a user's backup ("hotel.rml.20240601~") for one.
constexpr int NewFileDigits = 8;
constexpr char NewFileMark[] = ".qzv-";

QString newFileName(const QString& target)
{
    const QFileInfo file(target);
    const QString digits = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), NewFileDigits, 16, QLatin1Char('0'));
    return file.dir().filePath(QLatin1Char('.') + file.fileName() + QLatin1String(NewFileMark) + digits + QLatin1Char('~'));
}

bool isNewFileName(const QByteArray& name)
{
    constexpr qsizetype markSize = sizeof NewFileMark - 1;
    const qsizetype mark = name.size() - NewFileDigits - 1 - markSize;
    if (mark < 2 || !name.startsWith('.') || !name.endsWith('~') || name.mid(mark, markSize) != NewFileMark)
        return false;
    const QByteArray digits = name.mid(mark + markSize, NewFileDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The new file beside the target: made here, never an existing file or a link.
class NewFile {
public:
    explicit NewFile(const QString& target)
    {
        // The mode of the file it replaces, else what a new file of the user gets.
        struct stat old {};
        const bool replaces = ::lstat(nativePath(target).constData(), &old) == 0 && S_ISREG(old.st_mode);
        // A file made read-only is kept so, as any program that writes it in place would have to.
        if (replaces && ::access(nativePath(target).constData(), W_OK) != 0) {
            reason_ = QStringLiteral("%1 is read-only (%2)").arg(QDir::toNativeSeparators(target), systemReason(errno));
            return;
        }
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = newFileName(target);
            fd_ = ::open(nativePath(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ < 0) {
            reason_ = systemReason(errno);
            path_.clear();
            return;
        }
        if (replaces)
            ::fchmod(fd_, old.st_mode & 07777);
    }
    ~NewFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.isEmpty())
            ::unlink(nativePath(path_).constData());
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

    // In the target's place, once synced (a link there is replaced, not followed).
    bool replace(const QString& target)
    {
        if (::rename(nativePath(path_).constData(), nativePath(target).constData()) != 0) {
            reason_ = systemReason(errno);
            return false;
        }
        path_.clear();
        return syncFolder(QFileInfo(target).absolutePath());
    }

private:
    // The new name on disk too, so that a power cut finds the new file or the old one.
    bool syncFolder(const QString& folder)
    {
        const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder the user may write but not read cannot be synced; it holds the new name all the same.
        if (fd < 0 && errno == EACCES)
            return true;
        // A file system that cannot sync a folder says EINVAL.
        if (fd < 0 || (::fsync(fd) != 0 && errno != EINVAL)) {
            reason_ = QStringLiteral("its folder %1 cannot be written to disk (%2)")
                          .arg(QDir::toNativeSeparators(folder), systemReason(errno));
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        ::close(fd);
        return true;
    }

    QString path_;
    int fd_ = -1;
    QString reason_;
};

// Runs `fill` on the new file, then `lastStep`, then puts it in place; the
// new file goes whenever a step fails.
template <typename Fill>
QString writeThrough(const QString& path, FileOwner owner, Fill fill, const std::function<QString()>& lastStep = {})
{
    const QString target = owner == FileOwner::User ? whereLinksLead(path) : QFileInfo(path).absoluteFilePath();
    NewFile out(target);
    if (!out.isOpen())
        return out.reason();
    if (const auto& hook = beforeWholeFileWrite())
        hook();
    if (!fill(out) || !out.sync())
        return out.reason();
    if (lastStep) {
        if (QString reason = lastStep(); !reason.isEmpty())
            return reason;
    }
    if (!out.replace(target))
        return out.reason();
    return {};
}

} // namespace

QString writeWholeFile(const QString& path, const QByteArray& bytes, FileOwner owner)
{
    return writeThrough(path, owner, [&bytes](NewFile& out) { return out.write(bytes.constData(), bytes.size()); });
}

QString copyDeviceToFile(QIODevice& source, const QString& path, FileOwner owner, const std::function<QString()>& lastStep)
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
        lastStep);
}

QString copyFileToFile(const QString& source, const QString& target, FileOwner owner,
                       const std::function<QString()>& lastStep)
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
    return copyDeviceToFile(from, target, owner, lastStep);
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
    DIR* entries = ::opendir(nativePath(folder).constData());
    if (!entries)
        return;
    const int fd = ::dirfd(entries);
    while (const dirent* entry = ::readdir(entries)) {
        struct stat status {};
        if (isNewFileName(QByteArray(entry->d_name)) && ::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
            && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)))
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(entries);
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::function<void()>& beforeWholeFileWrite()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace qzv
