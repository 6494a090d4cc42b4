#include "core/DocumentCopy.h"

#include "core/Database.h"
#include "core/WholeFile.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#endif

namespace qzv {
namespace {

#ifdef Q_OS_UNIX
// True when another process holds a write lock on bytes of the file: SQLite's
// writers lock bytes of the database file (rollback journal) or of its -shm
// file (WAL). Only asks; takes no lock.
bool writeLockedByOther(int fd, off_t start, off_t length)
{
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    return fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}
#endif

} // namespace

bool beingChangedByAnother(const QFile& document, const QString& path)
{
#ifdef Q_OS_UNIX
    constexpr off_t PendingByte = 0x40000000;   // pending, reserved and the shared range after it
    if (writeLockedByOther(document.handle(), PendingByte, 2 + 510))
        return true;
    // Only a regular file can carry SQLite's locks; an open of a pipe would wait for a writer.
    QFile shm;
    constexpr off_t WalLocks = 120;   // write, checkpoint and recovery locks
    return openRegularFile(shm, path + QStringLiteral("-shm")) && writeLockedByOther(shm.handle(), WalLocks, 3);
#else
    Q_UNUSED(document);
    Q_UNUSED(path);
    return false;
#endif
}

QString DocumentCopy::take(const QString& path)
{
    QFile document;
    switch (const RegularFileOpen opened = openRegularFile(document, path); opened.found) {
    case FileFound::Opened: break;
    case FileFound::Missing: return QStringLiteral("it does not exist");
    case FileFound::NotRegular: return QStringLiteral("it is not a file");
    case FileFound::Failed: return QStringLiteral("it cannot be read (%1)").arg(opened.reason);
    }
    // The files beside it as the user's links lead: the journals are copied, the
    // -shm only shows whether a writer holds the file. Each must be a regular
    // file, which nothing beside a user's file guarantees.
    const auto journals = journalsBeside(path);
    for (const JournalFile& journal : journals) {
        if (QFile beside; openRegularFile(beside, journal.path).found == FileFound::NotRegular)
            return QStringLiteral("the file %1 beside it is not a regular file").arg(journal.name());
    }
    if (beingChangedByAnother(document, path))
        return QStringLiteral("another program is changing it; try again when that program has finished");
    if (!dir_.isValid())
        return QStringLiteral("no copy of it can be made to read (%1)").arg(dir_.errorString());
    copy_ = dir_.filePath(QStringLiteral("document.rml"));
    if (const QString error = copyDeviceToFile(document, copy_, FileOwner::Program); !error.isEmpty())
        return QStringLiteral("no copy of it can be made to read (%1)").arg(error);
    for (const JournalFile& journal : journals) {
        if (!journal.holdsChanges())
            continue;
        QFile beside;
        const RegularFileOpen opened = openRegularFile(beside, journal.path);
        if (opened.found == FileFound::Missing)
            continue;
        if (opened.found == FileFound::NotRegular)
            return QStringLiteral("the file %1 beside it is not a regular file").arg(journal.name());
        if (!opened)
            return QStringLiteral("the file %1 beside it cannot be read (%2)").arg(journal.name(), opened.reason);
        if (const QString error = copyDeviceToFile(beside, copy_ + journal.suffix, FileOwner::Program); !error.isEmpty())
            return QStringLiteral("no copy of it can be made to read (%1)").arg(error);
    }
    try {
        // Replays a WAL or rolls back a hot journal, in the copy; later reads need neither.
        Database settle(copy_);
        settle.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    } catch (const DbError& error) {
        // Told by the caller's box as why the document cannot be read.
        return error.reason();
    }
    return {};
}

} // namespace qzv
