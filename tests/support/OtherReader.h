#pragma once
// Another program reading a database file, as an SQLite client left open on
// it does: a connection of its own holding a read transaction until the
// object goes. Meanwhile the program's statements in a transaction succeed,
// but no change of the file can be committed. A test class sets
// Database::setBusyTimeout(OtherReader::BusyWaitMs) first, so that it need
// not sit out the driver's busy wait at every commit held off.
// OtherWriter is another program in the middle of writing the file: it holds
// the file's exclusive lock, and meanwhile not even a read of it succeeds.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace qzv::test {

// A connection of another program that holds a transaction on the file until the object goes.
class OtherConnection {
public:
    static constexpr int BusyWaitMs = 50;

    ~OtherConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

protected:
    // `begin` starts the transaction; `hold` then takes the lock it is to hold.
    OtherConnection(const QString& path, const QString& begin, const QString& hold)
    {
        static int counter = 0;
        name_ = QStringLiteral("other-program-%1").arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            holding_ = query.exec(begin) && query.exec(hold) && query.next();
        }
    }
    bool holding_ = false;

private:
    QString name_;
};

class OtherReader : public OtherConnection {
public:
    explicit OtherReader(const QString& path)
        : OtherConnection(path, QStringLiteral("BEGIN"), QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))
    {
    }
    // The read transaction holds the file.
    bool reading() const { return holding_; }
};

class OtherWriter : public OtherConnection {
public:
    explicit OtherWriter(const QString& path)
        : OtherConnection(path, QStringLiteral("BEGIN EXCLUSIVE"), QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))
    {
    }
    // The exclusive lock holds the file.
    bool writing() const { return holding_; }
};

} // namespace qzv::test
