/*
 * Copies field values between tables by pairing rows by their position in one walk order rather
 * than by key. `read` lists the chosen fields of every row, and `store` writes such lists onto the
 * rows of another table in the same order. `write` and `reset` both go through `store` and differ
 * only in which mismatch of counts they reject. Each table walk is sorted by the chosen field with
 * rowid breaking ties, or by rowid alone.
 */
#include "core/RowsByPosition.h"

#include "core/Database.h"

#include <utility>

namespace qzv {

RowsByPosition::RowsByPosition(QString table, QStringList fields, QString order)
    : table_(std::move(table)), fields_(std::move(fields)), order_(std::move(order))
{
}

namespace {

// Empty `order` gives "rowid"; "MemAddress" gives the quoted name followed by ", rowid", so equal
// addresses still pair in one fixed order.
QString orderBy(const QString& order)
{
    return order.isEmpty() ? QStringLiteral("rowid") : quoteName(order) + QStringLiteral(", rowid");
}

} // namespace

QList<QVariantList> RowsByPosition::read(Database& db) const
{
    QStringList selected;
    for (const QString& field : fields_)
        selected << quoteName(field);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                              .arg(selected.join(QStringLiteral(", ")), quoteName(table_), orderBy(order_)));
    QList<QVariantList> rows;
    while (nextRow(q)) {
        QVariantList row;
        for (int i = 0; i < fields_.size(); ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

qsizetype RowsByPosition::store(Database& db, const QList<QVariantList>& values) const
{
    // Only the rowids are fetched first, so each UPDATE can target its row directly by position.
    QSqlQuery targets = db.exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(quoteName(table_), orderBy(order_)));
    QList<qint64> rowids;
    while (nextRow(targets))
        rowids << targets.value(0).toLongLong();
    QStringList assignments;
    for (const QString& field : fields_)
        assignments << quoteName(field) + QStringLiteral(" = ?");
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                               .arg(quoteName(table_), assignments.join(QStringLiteral(", ")));
    Batch batch(db);
    // Stops at the shorter side: with 5 rows and 3 value lists, rows 1 to 3 are updated and rows 4
    // and 5 are left untouched.
    for (qsizetype i = 0; i < rowids.size() && i < values.size(); ++i)
        db.exec(update, QVariantList(values.at(i)) << rowids.at(i));
    // The batch is committed before either caller checks the counts, so a throw in `write` or
    // `reset` leaves the paired rows written.
    batch.commit();
    return rowids.size();
}

void RowsByPosition::write(Database& db, const QList<QVariantList>& values) const
{
    if (store(db, values) < values.size())
        throw DbError(QStringLiteral("%1: more rows to copy than the table holds").arg(table_));
}

// Throws only when the target has more rows than `pristine`, because those extra rows had nothing
// to take.
void RowsByPosition::reset(Database& target, Database& pristine) const
{
    const QList<QVariantList> values = read(pristine);
    if (store(target, values) > values.size())
        throw DbError(QStringLiteral("%1: no pristine row left").arg(table_));
}

} // namespace qzv
