#pragma once
// Opens one database file for one operation and closes it at the end of its
// scope: no connection stays open between operations, so the files can be
// copied while the program runs. Failures throw DbError; a guarded operation
// catches it and ends there, keeping what it already changed.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <initializer_list>
#include <stdexcept>

namespace qzv {

class DbError : public std::runtime_error {
public:
    // number and description: the data store's own code and text, without
    // the statement; file: the database file that failed, when one did.
    explicit DbError(const QString& what, int number = 0, const QString& description = {}, const QString& file = {})
        : std::runtime_error(what.toStdString()), number_(number),
          description_(description.isEmpty() ? what : description), file_(file)
    {
    }
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& file() const { return file_; }
    // What went wrong in words, without the statement: for messages to the user.
    QString reason() const;
    // The file could not be got at (missing, a link, busy, unreadable, unwritable,
    // a full disk), as against a file whose contents are wrong.
    bool isAccessFault() const;
    // The file is no SQLite database at all.
    bool isNotADatabase() const { return (number_ & 0xFF) == 26; }   // SQLITE_NOTADB
    // The file lies in a program folder that was moved or replaced while QZV
    // ran, and was not opened (ProgramFolderMoved, or an error thrown on for one).
    bool isFolderMoved() const { return folderMoved_; }

protected:
    // An error thrown on for `cause` says what it says of the program folder.
    void carryFolderMoved(const DbError& cause) { folderMoved_ = folderMoved_ || cause.folderMoved_; }
    void markFolderMoved() { folderMoved_ = true; }

private:
    int number_;
    QString description_;
    QString file_;
    bool folderMoved_ = false;
};

// A data file of the program folder, opened while the folder at the program
// folder's path is no longer the one this copy started on: moved aside and
// copied back, a link re-pointed, or moved away. What stands there now may be
// another copy's, which nothing of this one's may reach.
class ProgramFolderMoved : public DbError {
public:
    explicit ProgramFolderMoved(const QString& file);
};

class Database {
public:
    enum class Access {
        ReadWrite,
        ReadOnly,
        // Read-write with SQLite's full sync, never turned off: for rolling back
        // a change cut short, whose journal may go only once the file is whole
        // again on disk.
        ReadWriteSynced,
    };

    // Throws DbError when the file is missing or cannot be opened, or when a
    // file beside it that SQLite would open is a pipe or a device; and
    // ProgramFolderMoved for a file of the program folder once that folder has
    // moved (programFolderMoved). A file that is not a database shows only at
    // the first statement.
    explicit Database(const QString& path, Access access = Access::ReadWrite);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Prepares, binds positionally and runs one statement; throws on failure.
    QSqlQuery exec(const QString& sql, std::initializer_list<QVariant> binds = {});
    QSqlQuery exec(const QString& sql, const QVariantList& binds);

    bool hasTable(const QString& table);
    // "" when the table exists with all the fields (names matched without
    // regard to case), else which of them is missing, in words.
    QString missingFields(const QString& table, const QStringList& fields);
    // SQLite's quick integrity check: "" when the file is sound, else what is wrong.
    QString damage();
    int fieldCount(const QString& table);
    int rowCount(const QString& table);
    // Deletes every row of the table.
    void clearTable(const QString& table);

    const QString& path() const { return path_; }

    // True while some Database is open on the file at `path`.
    static bool isOpen(const QString& path);
    // How long a statement of a connection opened from now on waits for
    // another program's lock before it fails; 0, the default, keeps the
    // driver's own wait. Tests shorten it.
    static void setBusyTimeout(int milliseconds);

private:
    QString path_;
    QString connection_;
    QSqlDatabase db_;
};

// Groups the statements of one operation into one transaction, for speed.
// commit() ends it at the operation's normal end and throws DbError when the
// file takes none of it (another program reading the file holds the commit
// off): a failed commit is a failed operation. A failure that unwinds the
// operation before commit() commits what was done before it, as when every
// statement commits on its own; leaving the scope otherwise keeps nothing.
class Batch {
public:
    explicit Batch(Database& db);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void commit();

private:
    Database& db_;
    const int exceptionsAtStart_;
    bool ended_ = false;
};

// One transaction that keeps all of its statements or none: unless commit()
// is reached, its end rolls back, so that an operation that fails half-way
// leaves nothing of its own behind.
class AllOrNone {
public:
    explicit AllOrNone(Database& db) : db_(db) { db_.exec(QStringLiteral("BEGIN")); }
    ~AllOrNone()
    {
        if (committed_)
            return;
        try {
            db_.exec(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
            // Silent: the failure that skipped commit() is the caller's to tell; the close rolls back.
        }
    }
    AllOrNone(const AllOrNone&) = delete;
    AllOrNone& operator=(const AllOrNone&) = delete;

    void commit()
    {
        db_.exec(QStringLiteral("COMMIT"));
        committed_ = true;
    }

private:
    Database& db_;
    bool committed_ = false;
};

// What stands at the name of a file that SQLite keeps beside a database: its
// rollback journal, or the log and the log's index of WAL mode. Looked at
// without following a link; each caller decides what it does with each kind.
struct JournalFile {
    enum class Stands {
        Nothing,
        File,
        Link,
        Folder,
        Other,   // a pipe, a device or a socket: an open of it can wait for good
    };
    QString suffix;   // after the database's name: "-journal", "-wal" or "-shm"
    QString path;
    Stands stands = Stands::Nothing;
    // The journal and the log hold changes; the log's index only helps to read the log.
    bool holdsChanges() const { return suffix != QLatin1String("-shm"); }
    QString name() const;
};
// The -journal, -wal and -shm beside the database file at `database`.
std::array<JournalFile, 3> journalsBeside(const QString& database);
// The same for the database named `database` in the open folder `folder`:
// each journal's path is then its name there.
std::array<JournalFile, 3> journalsBeside(int folder, const QString& database);

// Puts a copy of the database file `source` in place of `target`, one of the
// program's own files (see copyFileToFile), whose contents are thrown away:
// so are the journal files beside it first, which SQLite would otherwise
// replay into the copy. "" or the reason.
QString replaceDatabaseFile(const QString& source, const QString& target);

// A table or field name as a quoted SQL identifier.
QString quoteName(const QString& name);

// Moves to the next row: false at the end of the rows. A row that cannot be
// read (a damaged file, a full disk) throws DbError, so that an error never
// passes for the end of a table.
bool nextRow(QSqlQuery& query);

// Flags: any non-zero value is True; Null is neither True nor False.
inline bool flagTrue(const QVariant& flag) { return !flag.isNull() && flag.toLongLong() != 0; }
inline bool flagFalse(const QVariant& flag) { return !flag.isNull() && flag.toLongLong() == 0; }

} // namespace qzv
