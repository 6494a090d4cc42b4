#pragma once
// Table TV_Setup of one database file (the working database, a document, the
// pristine empty.mdb): the television setup values, walked in the order of
// its index MemAddress. The program never interprets them: a reset gives the
// rows their fields from empty.mdb, an open takes TVVal and Tactive from a
// document. The one place that reads and writes its rows; it works on the
// connection it is given. Every call throws DbError.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qzv {

class Database;

// What a document gives a row.
struct TVSetupValue {
    QVariant TVVal;     // Null while the row has no value
    QVariant Tactive;   // a flag as stored
};

class TVSetupTable {
public:
    static const QString Name;
    // Every field the program uses, and those that a document must hold.
    static const QStringList Fields;
    static const QStringList DocumentFields;
    // The field of index MemAddress.
    static const QString Order;

    explicit TVSetupTable(Database& db) : db_(db) {}

    // Every field but MemAddress from the row at the same position, in natural
    // order, of `pristine`. Throws at the first row without a counterpart,
    // leaving the rows before it reset.
    void resetFrom(Database& pristine);
    // TVVal and Tactive of every row, in MemAddress order.
    QList<TVSetupValue> values();
    // Gives the rows, in MemAddress order, the values at their position;
    // throws when there are more values than rows.
    void setValues(const QList<TVSetupValue>& values);

private:
    Database& db_;
};

} // namespace qzv
