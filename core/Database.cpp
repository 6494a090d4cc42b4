#include "core/Database.h"

#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <QHash>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <optional>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qzv {
namespace {

QHash<QString, int>& openFiles()
{
    static QHash<QString, int> files;
    return files;
}

QString fileKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

int& busyTimeout()
{
    static int milliseconds = 0;
    return milliseconds;
}

// The file of each open connection's driver, so that a failure found by a
// query alone (nextRow) names its file too.
QHash<const QSqlDriver*, QString>& driverFiles()
{
    static QHash<const QSqlDriver*, QString> files;
    return files;
}

// The system's error (errno) behind SQLite's last failed system call on the
// connection, 0 when unknown. Qt does not pass it on; the SQLite library that
// its driver has loaded tells it.
int systemErrorOf(const QSqlDriver* driver)
{
    using SystemErrno = int (*)(void*);
    static const SystemErrno systemErrno = [] {
        void* library = ::dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        return library ? reinterpret_cast<SystemErrno>(::dlsym(library, "sqlite3_system_errno")) : nullptr;
    }();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!systemErrno || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return 0;
    void* connection = *static_cast<void* const*>(handle.constData());
    return connection ? systemErrno(connection) : 0;
}

// SQLite's primary codes (the low byte of an extended code) of a file that
// cannot be read, written or opened after a failed system call: their own
// words ("disk I/O error", "unable to open database file") hide the system's
// reason, such as a journal that is a folder or a file size limit. SQLite
// keeps that reason for these two only.
constexpr int SystemFaultCodes[] = {10 /* IOERR */, 14 /* CANTOPEN */};
// And of a file that cannot be got at for other reasons: in use, read-only, a full disk, no memory.
constexpr int OtherAccessCodes[] = {3 /* PERM */, 5 /* BUSY */, 6 /* LOCKED */, 7 /* NOMEM */, 8 /* READONLY */,
                                    13 /* FULL */};

bool hidesSystemReason(int code) { return std::ranges::find(SystemFaultCodes, code & 0xFF) != std::end(SystemFaultCodes); }

constexpr int ReadOnlyDirectory = 8 | (6 << 8);   // SQLITE_READONLY_DIRECTORY

// Why the folder of the open file takes no journal, when that is why a
// statement failed. SQLite names a read-only folder only for "Permission
// denied"; any other refusal (an immutable folder, a read-only file system)
// it reports as a file it cannot open, with the error of its read-only retry
// ("No such file or directory"). The folder's own answer is the reason.
std::optional<QString> folderRefusesJournal(int code, const QString& file)
{
    if (file.isEmpty() || (code != ReadOnlyDirectory && (code & 0xFF) != 14 /* CANTOPEN */))
        return std::nullopt;
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) == 0)
        return std::nullopt;
    return qt_error_string(errno);
}

DbError failureOf(const QSqlDriver* driver, const QString& what, const QSqlError& error)
{
    int code = error.nativeErrorCode().toInt();
    QString description = error.databaseText();
    const QString file = driverFiles().value(driver);
    if (const std::optional<QString> refused = folderRefusesJournal(code, file)) {
        code = ReadOnlyDirectory;
        description = *refused;
    } else if (const int system = hidesSystemReason(code) ? systemErrorOf(driver) : 0; system != 0) {
        description = qt_error_string(system);
    }
    return DbError(QStringLiteral("%1: %2").arg(what, error.text()), code, description, file);
}

// Why the file cannot be opened, in the system's words, when SQLite gave none of its own.
QString openReason(const QString& path, Database::Access access)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          (access == Database::Access::ReadOnly ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    return qt_error_string(errno);
}

} // namespace

QString JournalFile::name() const { return QFileInfo(path).fileName(); }

std::array<JournalFile, 3> journalsBeside(const QString& database) { return journalsBeside(AT_FDCWD, database); }

std::array<JournalFile, 3> journalsBeside(int folder, const QString& database)
{
    const auto beside = [folder, &database](const QString& suffix) {
        JournalFile journal;
        journal.suffix = suffix;
        journal.path = database + suffix;
        struct stat status {};
        if (::fstatat(folder, QFile::encodeName(journal.path).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
            using Stands = JournalFile::Stands;
            journal.stands = S_ISREG(status.st_mode)   ? Stands::File
                             : S_ISLNK(status.st_mode) ? Stands::Link
                             : S_ISDIR(status.st_mode) ? Stands::Folder
                                                       : Stands::Other;
        }
        return journal;
    };
    return {beside(QStringLiteral("-journal")), beside(QStringLiteral("-wal")), beside(QStringLiteral("-shm"))};
}

QString replaceDatabaseFile(const QString& source, const QString& target)
{
    // Whatever stands there goes, a dangling link too: SQLite would refuse to make a journal through it,
    // and every write would fail.
    for (const JournalFile& journal : journalsBeside(target)) {
        if (QFile file(journal.path); journal.stands != JournalFile::Stands::Nothing && !file.remove())
            return QStringLiteral("its journal %1 cannot be removed: %2")
                .arg(QDir::toNativeSeparators(journal.path), file.errorString());
    }
    return copyFileToFile(source, target, FileOwner::Program);
}

ProgramFolderMoved::ProgramFolderMoved(const QString& file)
    : DbError(QStringLiteral("The program folder %1 was moved or replaced: %2")
                  .arg(QDir::toNativeSeparators(Program.ProgramFolder), file),
              0,
              QStringLiteral("the program folder %1 was moved or replaced while QZV was running")
                  .arg(QDir::toNativeSeparators(Program.ProgramFolder)),
              file)
{
    markFolderMoved();
}

Database::Database(const QString& path, Access access) : path_(path)
{
    static std::atomic<unsigned> counter{0};
    // Before anything else is looked at: what stands at the name may be another copy's.
    if (inProgramFolder(path) && programFolderMoved())
        throw ProgramFolderMoved(path);
    // QSQLITE would create a missing file: refuse it instead.
    const QFileInfo file(path);
    if (!file.isFile())
        throw DbError(QStringLiteral("Database file not found: %1").arg(path), 0, QStringLiteral("it does not exist"), path);
    // SQLite writes through a link, and makes its journal beside whatever the link points to.
    if (file.isSymLink())
        throw DbError(QStringLiteral("Database file is a link: %1").arg(path), 0,
                      QStringLiteral("it is a link to %1, not a file of its own")
                          .arg(QDir::toNativeSeparators(file.symLinkTarget())),
                      path);
    // SQLite opens a journal it finds for reading, which on a pipe waits for a writer (a link it does not follow).
    for (const JournalFile& journal : journalsBeside(path))
        if (journal.stands == JournalFile::Stands::Other)
            throw DbError(QStringLiteral("Journal of %1 is not a regular file: %2").arg(path, journal.path), 0,
                          QStringLiteral("its journal %1 is not a regular file").arg(QDir::toNativeSeparators(journal.path)),
                          path);
    connection_ = QStringLiteral("qzv-%1").arg(++counter);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_.setDatabaseName(path);
    QStringList options;
    if (access == Access::ReadOnly)
        options << QStringLiteral("QSQLITE_OPEN_READONLY");
    if (busyTimeout() > 0)
        options << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeout());
    db_.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db_.open()) {
        const QSqlError error = db_.lastError();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
        QString description = error.databaseText();
        if (const QString reason = openReason(path, access); !reason.isEmpty())
            description = reason;
        throw DbError(QStringLiteral("Cannot open %1: %2").arg(path, error.text()), error.nativeErrorCode().toInt(),
                      description, path);
    }
    // Each statement commits on its own; durability of documents comes from
    // the file copy that saves them, not from the working database.
    if (access == Access::ReadWrite)
        QSqlQuery(db_).exec(QStringLiteral("PRAGMA synchronous=OFF"));
    // SQLite rolls a hot journal back at the first read, which this pragma makes, under its default of full sync.
    else if (access == Access::ReadWriteSynced)
        QSqlQuery(db_).exec(QStringLiteral("PRAGMA synchronous=FULL"));
    ++openFiles()[fileKey(path_)];
    driverFiles().insert(db_.driver(), path_);
}

Database::~Database()
{
    driverFiles().remove(db_.driver());
    const QString key = fileKey(path_);
    if (--openFiles()[key] <= 0)
        openFiles().remove(key);
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

QSqlQuery Database::exec(const QString& sql, std::initializer_list<QVariant> binds)
{
    return exec(sql, QVariantList(binds));
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& binds)
{
    const auto failure = [this, &sql](const QSqlError& error) { return failureOf(db_.driver(), sql, error); };
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw failure(query.lastError());
    for (const QVariant& value : binds)
        query.addBindValue(value);
    if (!query.exec())
        throw failure(query.lastError());
    return query;
}

bool Database::hasTable(const QString& table)
{
    QSqlQuery q = exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                       {table});
    return nextRow(q);
}

QString Database::missingFields(const QString& table, const QStringList& fields)
{
    if (!hasTable(table))
        return QStringLiteral("it has no table %1").arg(table);
    QStringList present;
    QSqlQuery names = exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (nextRow(names))
        present << names.value(0).toString();
    for (const QString& field : fields)
        if (!present.contains(field, Qt::CaseInsensitive))
            return QStringLiteral("its table %1 has no field %2").arg(table, field);
    return {};
}

QString Database::damage()
{
    try {
        QSqlQuery check = exec(QStringLiteral("PRAGMA quick_check(1)"));
        if (nextRow(check) && check.value(0).toString() != QLatin1String("ok"))
            return QStringLiteral("it is damaged (%1)").arg(check.value(0).toString());
        return {};
    } catch (const DbError& error) {
        // Told by the caller as what is wrong with the file.
        return error.reason();
    }
}

int Database::fieldCount(const QString& table)
{
    QSqlQuery q = exec(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?)"), {table});
    return nextRow(q) ? q.value(0).toInt() : 0;
}

int Database::rowCount(const QString& table)
{
    QSqlQuery q = exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteName(table)));
    return nextRow(q) ? q.value(0).toInt() : 0;
}

void Database::clearTable(const QString& table)
{
    exec(QStringLiteral("DELETE FROM %1").arg(quoteName(table)));
}

bool Database::isOpen(const QString& path) { return openFiles().contains(fileKey(path)); }

void Database::setBusyTimeout(int milliseconds) { busyTimeout() = std::max(milliseconds, 0); }

namespace {

// Commits when `keep` says so; a transaction that is not kept, or cannot be,
// is rolled back, so that the connection is left in none. Never throws.
void endTransaction(Database& db, bool keep)
{
    try {
        if (keep) {
            db.exec(QStringLiteral("COMMIT"));
            return;
        }
    } catch (const DbError&) {
        // Silent: rolled back below, under the failure that unwinds the batch and is told.
    }
    try {
        db.exec(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
        // Silent: the close rolls back what is left.
    }
}

} // namespace

Batch::Batch(Database& db) : db_(db), exceptionsAtStart_(std::uncaught_exceptions())
{
    db_.exec(QStringLiteral("BEGIN"));
}

Batch::~Batch()
{
    if (ended_)
        return;
    // A failure unwinding the operation keeps what was done before it; without one commit() was skipped.
    endTransaction(db_, std::uncaught_exceptions() > exceptionsAtStart_);
}

void Batch::commit()
{
    ended_ = true;
    try {
        db_.exec(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        // Thrown on, the transaction ended: the operation tells it.
        endTransaction(db_, false);
        throw;
    }
}

QString DbError::reason() const
{
    // SQLite's primary result codes (the low byte of an extended code).
    switch (number_ & 0xFF) {
    case 5:   // SQLITE_BUSY
    case 6:   // SQLITE_LOCKED
        return QStringLiteral("it is in use by another program");
    case 8:   // SQLITE_READONLY
        // SQLITE_READONLY_DIRECTORY: the file may be written, but no journal can be made beside it.
        if (number_ == ReadOnlyDirectory)
            return QStringLiteral("it cannot be written: its folder is read-only, so no journal can be made beside it (%1)")
                .arg(description_);
        return QStringLiteral("it cannot be written (%1)").arg(description_);
    case 10:  // SQLITE_IOERR
        return QStringLiteral("it cannot be read or written (%1)").arg(description_);
    case 11:  // SQLITE_CORRUPT
        return QStringLiteral("it is damaged (%1)").arg(description_);
    case 13:  // SQLITE_FULL
        return QStringLiteral("the disk is full");
    case 14:  // SQLITE_CANTOPEN
        return QStringLiteral("it cannot be opened (%1)").arg(description_);
    case 26:  // SQLITE_NOTADB
        return QStringLiteral("it is not a database of this program");
    default:
        return description_;
    }
}

bool DbError::isAccessFault() const
{
    // Code 0 with a file: our own refusal of it (missing, a link).
    return hidesSystemReason(number_) || std::ranges::find(OtherAccessCodes, number_ & 0xFF) != std::end(OtherAccessCodes)
           || (number_ == 0 && !file_.isEmpty());
}

bool nextRow(QSqlQuery& query)
{
    if (query.next())
        return true;
    const QSqlError error = query.lastError();
    if (error.isValid())
        throw failureOf(query.driver(), QStringLiteral("Reading a row"), error);
    return false;
}

QString quoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace qzv
