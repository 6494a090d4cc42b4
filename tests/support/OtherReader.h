#pragma once
// Another program reading a database file, as an SQLite client left open on
// it does: a connection of its own holding a read transaction until the
// object goes. Meanwhile the program's statements in a transaction succeed,
// but no change of the file can be committed. A test class sets
// Database::setBusyTimeout(OtherReader::BusyWaitMs) first, so that it need
// not sit out the driver's busy wait at every commit held off.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace qzv::test {

class OtherReader {
public:
    static constexpr int BusyWaitMs = 50;

    explicit OtherReader(const QString& path)
    {
        static int counter = 0;
        name_ = QStringLiteral("other-reader-%1").arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            reading_ = query.exec(QStringLiteral("BEGIN")) &&
                       query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) && query.next();
        }
    }
    ~OtherReader()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    OtherReader(const OtherReader&) = delete;
    OtherReader& operator=(const OtherReader&) = delete;

    // The read transaction holds the file.
    bool reading() const { return reading_; }

private:
    QString name_;
    bool reading_ = false;
};

} // namespace qzv::test
