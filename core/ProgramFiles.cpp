#include "core/ProgramFiles.h"

#include "core/ProgramState.h"
#include "core/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sys/stat.h>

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
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileId{status.st_dev, status.st_ino};
}

// Whether `folder`, or a folder above it, is `wanted`.
bool within(const QString& folder, const FileId& wanted)
{
    for (QString at = QFileInfo(folder).canonicalFilePath(); !at.isEmpty(); at = QFileInfo(at).path()) {
        if (idOf(at) == wanted)
            return true;
        if (at == QFileInfo(at).path())
            break;
    }
    return false;
}

} // namespace

QString namedDatabaseFile(const QString& file)
{
    const bool working = QFileInfo(file).absoluteFilePath() == QFileInfo(Program.WorkDBPath).absoluteFilePath();
    return QStringLiteral("%1 %2").arg(working ? QStringLiteral("the working database") : QStringLiteral("the data file"),
                                       QDir::toNativeSeparators(file));
}

ProgramFile programFileAt(const QString& path)
{
    const QFileInfo target(whereLinksLead(path));
    const std::optional<FileId> folder = idOf(target.absolutePath());
    if (!folder)
        return ProgramFile::None;
    const QString name = target.fileName();
    const auto inItsFolder = [&folder](const QString& own) { return idOf(QFileInfo(own).absolutePath()) == folder; };
    // SQLite and the program name what belongs to a file after it: "dravon.mdb-journal", "dravon.mdb.before-open".
    for (const QString* own : {&Program.WorkDBPath, &Program.EmptyDBPath, &Program.DefaultsDBPath, &Program.RXQDBPath,
                               &Program.ReportDBPath, &Program.LockPath}) {
        if (own->isEmpty() || !inItsFolder(*own))
            continue;
        const QString ownName = QFileInfo(*own).fileName();
        if (own != &Program.LockPath && name.compare(ownName, Qt::CaseInsensitive) == 0)
            return ProgramFile::DataFile;
        if (name.startsWith(ownName, Qt::CaseInsensitive))
            return ProgramFile::Own;
    }
    if (folder == idOf(Program.ProgramFolder) && isWholeFileTemporary(name))
        return ProgramFile::Own;
    if (QCoreApplication::instance()) {
        const std::optional<FileId> file = idOf(target.absoluteFilePath());
        if (file && file == idOf(QCoreApplication::applicationFilePath()))
            return ProgramFile::Own;
    }
    if (const std::optional<FileId> rxq = idOf(Program.RXQFolder);
        rxq && within(target.absolutePath(), *rxq))
        return ProgramFile::InRXQ;
    return ProgramFile::None;
}

} // namespace qzv
