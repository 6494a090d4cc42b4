/*
 * Sorts a path into the program's own files, its data files, its tool files, something inside the
 * RXQ folder, or none. Folders and files are matched by device and inode, not by path text.
 * programFileAt resolves links first, programFileNamed opens the parent folder, and programFileIn
 * compares the name against the paths held in Program.
 */
#include "core/ProgramFiles.h"

#include "core/ProgramState.h"
#include "core/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzv {
namespace {

// A file as the system knows it, whatever path names it.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> idOf(const QString& path)
{
    struct stat status {};
    // An empty path or a file that cannot be stat'ed gives no id.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileId{status.st_dev, status.st_ino};
}

std::optional<FileId> idOf(int fd)
{
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return std::nullopt;
    return FileId{status.st_dev, status.st_ino};
}

// Whether the open `folder`, or a folder above it as the system reaches it, is `wanted`.
bool within(int folder, const FileId& wanted)
{
    // Opening "." gives a descriptor of its own, so the walk can close it without closing the
    // caller's folder.
    int at = ::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::optional<FileId> id = idOf(at);
    bool found = false;
    while (id && !found) {
        found = *id == wanted;
        // Each step opens ".." relative to the current folder and then closes the current one.
        const int parent = ::openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(at);
        at = parent;
        const std::optional<FileId> above = idOf(at);
        // The root is its own parent.
        id = above == id ? std::nullopt : above;
    }
    // at is -1 here when the last open failed.
    if (at >= 0)
        ::close(at);
    return found;
}

} // namespace

QString namedDatabaseFile(const QString& file)
{
    // The two paths are compared as absolute path text, not by file identity.
    const bool working = QFileInfo(file).absoluteFilePath() == QFileInfo(Program.WorkDBPath).absoluteFilePath();
    return QStringLiteral("%1 %2").arg(working ? QStringLiteral("the working database") : QStringLiteral("the data file"),
                                       QDir::toNativeSeparators(file));
}

ProgramFile programFileAt(const QString& path) { return programFileNamed(whereLinksLead(path)); }

ProgramFile programFileNamed(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Example: "/a.mdb" gives the folder "/", and "/x/a.mdb" gives "/x".
    const QString folderPath = slash == 0 ? QStringLiteral("/") : path.left(slash);
    const int folder = ::open(QFile::encodeName(folderPath).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return ProgramFile::None;
    const ProgramFile found = programFileIn(folder, path.mid(slash + 1));
    ::close(folder);
    return found;
}

ProgramFile programFileIn(int folder, const QString& name)
{
    const std::optional<FileId> at = idOf(folder);
    if (!at)
        return ProgramFile::None;
    // A path spelled differently that names the same folder still matches.
    const auto inItsFolder = [&at](const QString& own) { return idOf(QFileInfo(own).absolutePath()) == at; };
    const auto named = [&name](const QString& own) { return name.compare(QFileInfo(own).fileName(), Qt::CaseInsensitive) == 0; };
    // SQLite and the program name what belongs to a file after it: "dravon.mdb-journal", "dravon.mdb.before-open".
    for (const QString* own : {&Program.WorkDBPath, &Program.EmptyDBPath, &Program.DefaultsDBPath, &Program.RXQDBPath,
                               &Program.ReportDBPath, &Program.LockPath}) {
        if (own->isEmpty() || !inItsFolder(*own))
            continue;
        // The lock file never counts as a data file; it and the names that extend it count as Own.
        if (own != &Program.LockPath && named(*own))
            return ProgramFile::DataFile;
        // Example: with own file "dravon.mdb", the name "dravon.mdb-journal" counts as Own.
        if (name.startsWith(QFileInfo(*own).fileName(), Qt::CaseInsensitive))
            return ProgramFile::Own;
    }
    for (const QString* own : {&Program.RXQToolPath, &Program.RXQInputPath, &Program.RXQResultPath, &Program.RXQFirmwarePath})
        if (!own->isEmpty() && inItsFolder(*own) && named(*own))
            return ProgramFile::Tool;
    // Whole-file temporaries count only in the program folder.
    if (at == idOf(Program.ProgramFolder) && isWholeFileTemporary(name))
        return ProgramFile::Own;
    if (QCoreApplication::instance()) {
        struct stat status {};
        // Links are not followed, so a link to the executable is not taken for the executable
        // itself.
        if (::fstatat(folder, QFile::encodeName(name).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0
            && FileId{status.st_dev, status.st_ino} == idOf(QCoreApplication::applicationFilePath()))
            return ProgramFile::Own;
    }
    // This matches the RXQ folder itself or anything under it at any depth.
    if (const std::optional<FileId> rxq = idOf(Program.RXQFolder); rxq && within(folder, *rxq))
        return ProgramFile::InRXQ;
    return ProgramFile::None;
}

} // namespace qzv
