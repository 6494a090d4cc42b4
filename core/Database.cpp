#include "core/Database.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

#include <QHash>

#include <atomic>

namespace qzv {
namespace {

QHash<QString, int>& openFiles()
{
    static QHash<QString, int> files;
    return files;
}

QString fileKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

} // namespace

Database::Database(const QString& path, Access access) : path_(path)
{
    static std::atomic<unsigned> counter{0};
    // QSQLITE would create a missing file: refuse it instead.
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Database file not found: %1").arg(path));
    connection_ = QStringLiteral("qzv-%1").arg(++counter);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_.setDatabaseName(path);
    if (access == Access::ReadOnly)
        db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db_.open()) {
        const QString error = db_.lastError().text();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
        throw DbError(QStringLiteral("Cannot open %1: %2").arg(path, error));
    }
    // Each statement commits on its own; durability of documents comes from
    // the file copy that saves them, not from the working database.
    if (access == Access::ReadWrite)
        QSqlQuery(db_).exec(QStringLiteral("PRAGMA synchronous=OFF"));
    ++openFiles()[fileKey(path_)];
}

Database::~Database()
{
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
    const auto failure = [&sql](const QSqlError& error) {
        return DbError(QStringLiteral("%1: %2").arg(sql, error.text()), error.nativeErrorCode().toInt(),
                       error.databaseText());
    };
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
    return q.next();
}

int Database::fieldCount(const QString& table)
{
    QSqlQuery q = exec(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?)"), {table});
    return q.next() ? q.value(0).toInt() : 0;
}

int Database::rowCount(const QString& table)
{
    QSqlQuery q = exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteName(table)));
    return q.next() ? q.value(0).toInt() : 0;
}

void Database::clearTable(const QString& table)
{
    exec(QStringLiteral("DELETE FROM %1").arg(quoteName(table)));
}

bool Database::isOpen(const QString& path) { return openFiles().contains(fileKey(path)); }

QString quoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace qzv
