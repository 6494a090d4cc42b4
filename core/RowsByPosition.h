#pragma once
// Copies between two tables that hold the same rows (a reset from empty.mdb,
// a document's values taken into the working database) pair the rows by
// position in one order, not by key: the owners of those tables describe
// their copies with this.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qzv {

class Database;

class RowsByPosition {
public:
    // `order`: the field of an ordered walk (rowid breaks ties); empty for
    // natural order.
    RowsByPosition(QString table, QStringList fields, QString order = {});

    // The values of the fields of every row, one list a row, in the order.
    // Throws DbError.
    QList<QVariantList> read(Database& db) const;
    // Gives the rows, in the order, the values at their position, in one
    // batch. Throws DbError when there are more values than rows, leaving the
    // rows before that written; rows past the last value are left alone.
    void write(Database& db, const QList<QVariantList>& values) const;
    // A reset: every row of `target` gets the values of the row at its
    // position in `pristine`. Throws DbError at the first row without a
    // counterpart, leaving the rows before it reset.
    void reset(Database& target, Database& pristine) const;

private:
    // Writes what both sides hold; returns how many rows the table has.
    qsizetype store(Database& db, const QList<QVariantList>& values) const;

    QString table_;
    QStringList fields_;
    QString order_;
};

} // namespace qzv
