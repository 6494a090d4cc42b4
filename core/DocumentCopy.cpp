#include "core/DocumentCopy.h"

#include "core/Database.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QFileInfo>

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

bool beingChanged(const QFile& document, const QString& path)
{
#ifdef Q_OS_UNIX
    constexpr off_t PendingByte = 0x40000000;   // pending, reserved and the shared range after it
    if (writeLockedByOther(document.handle(), PendingByte, 2 + 510))
        return true;
    QFile shm(path + QStringLiteral("-shm"));
    constexpr off_t WalLocks = 120;   // write, checkpoint and recovery locks
    return shm.exists() && shm.open(QIODevice::ReadOnly) && writeLockedByOther(shm.handle(), WalLocks, 3);
#else
    Q_UNUSED(document);
    Q_UNUSED(path);
    return false;
#endif
}

} // namespace

QString DocumentCopy::take(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("it does not exist");
    if (!info.isFile())
        return QStringLiteral("it is not a file");
    QFile document(path);
    if (!document.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read (%1)").arg(document.errorString());
    if (beingChanged(document, path))
        return QStringLiteral("another program is changing it; try again when that program has finished");
    if (!dir_.isValid())
        return QStringLiteral("no copy of it can be made to read (%1)").arg(dir_.errorString());
    copy_ = dir_.filePath(QStringLiteral("document.rml"));
    if (const QString error = copyWholeFile(document, copy_); !error.isEmpty())
        return QStringLiteral("no copy of it can be made to read (%1)").arg(error);
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        QFile journal(path + suffix);
        if (!journal.exists())
            continue;
        if (!journal.open(QIODevice::ReadOnly))
            return QStringLiteral("the file %1 beside it cannot be read (%2)")
                .arg(QFileInfo(journal).fileName(), journal.errorString());
        if (const QString error = copyWholeFile(journal, copy_ + suffix); !error.isEmpty())
            return QStringLiteral("no copy of it can be made to read (%1)").arg(error);
    }
    try {
        // Replays a WAL or rolls back a hot journal, in the copy; later reads need neither.
        Database settle(copy_);
        settle.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    } catch (const DbError& error) {
        return error.reason();
    }
    return {};
}

} // namespace qzv
