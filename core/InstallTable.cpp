#include "core/InstallTable.h"

namespace qzv {
namespace {

const QString Fields = QStringLiteral("rowid, MenuNum, InsVal, InsDefault, Iactive, Caption, BoxName, OptCaption, OptDisable");
// Older documents may lack the other fields.
const QString DocumentFields = QStringLiteral("rowid, MenuNum, InsVal, NULL, Iactive, NULL, NULL, NULL, NULL");
const QString ItemOrder = QStringLiteral("MenuNum, rowid");

} // namespace

InstallRow installRowOf(const QSqlQuery& q)
{
    InstallRow row;
    row.rowid = q.value(0).toLongLong();
    row.MenuNum = q.value(1).toInt();
    row.InsVal = q.value(2);
    row.InsDefault = q.value(3);
    row.Iactive = q.value(4);
    row.Caption = q.value(5);
    row.BoxName = q.value(6);
    row.OptCaption = q.value(7);
    row.OptDisable = q.value(8);
    return row;
}

bool differsFromDefault(const QVariant& value, const QVariant& defaultValue)
{
    return !value.isNull() && !defaultValue.isNull()
           && static_cast<qint16>(value.toLongLong()) != static_cast<qint16>(defaultValue.toLongLong());
}

bool isItemValue(const QVariant& value)
{
    if (value.isNull())
        return true;
    const int type = value.typeId();
    return (type == QMetaType::LongLong || type == QMetaType::Int) && value.toLongLong() >= 0 && value.toLongLong() <= 255;
}

void InstallTable::select(const QString& fields, const QString& order, const std::function<void(const InstallRow&)>& take)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM Install ORDER BY %2").arg(fields, order));
    while (nextRow(q))
        take(installRowOf(q));
}

void InstallTable::eachRow(const std::function<void(const InstallRow&)>& take) { select(Fields, ItemOrder, take); }

QList<InstallRow> InstallTable::rows()
{
    QList<InstallRow> rows;
    eachRow([&rows](const InstallRow& row) { rows.append(row); });
    return rows;
}

QList<InstallRow> InstallTable::storedRows()
{
    QList<InstallRow> rows;
    select(Fields, QStringLiteral("rowid"), [&rows](const InstallRow& row) { rows.append(row); });
    return rows;
}

QList<InstallRow> InstallTable::documentRows()
{
    QList<InstallRow> rows;
    select(DocumentFields, ItemOrder, [&rows](const InstallRow& row) { rows.append(row); });
    return rows;
}

std::optional<InstallRow> InstallTable::row(int menuNum)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM Install WHERE MenuNum = ? ORDER BY %2 LIMIT 1").arg(Fields, ItemOrder),
                           {menuNum});
    if (!nextRow(q))
        return std::nullopt;
    return installRowOf(q);
}

bool InstallTable::firstHasValue()
{
    QSqlQuery first = db_.exec(QStringLiteral("SELECT InsVal FROM Install ORDER BY %1 LIMIT 1").arg(ItemOrder));
    return nextRow(first) && !first.value(0).isNull();
}

void InstallTable::setValue(qint64 rowid, const QVariant& value)
{
    db_.exec(QStringLiteral("UPDATE Install SET InsVal = ? WHERE rowid = ?"), {value, rowid});
}

void InstallTable::setValueAndFlag(qint64 rowid, const QVariant& value, const QVariant& active)
{
    db_.exec(QStringLiteral("UPDATE Install SET InsVal = ?, Iactive = ? WHERE rowid = ?"), {value, active, rowid});
}

bool InstallTable::storeValue(int menuNum, const QVariant& value)
{
    QSqlQuery first = db_.exec(QStringLiteral("SELECT rowid FROM Install WHERE MenuNum = ? ORDER BY %1 LIMIT 1").arg(ItemOrder),
                               {menuNum});
    if (!nextRow(first))
        return false;
    setValue(first.value(0).toLongLong(), value);
    return true;
}

void InstallTable::valuesFromDefaults()
{
    db_.exec(QStringLiteral("UPDATE Install SET InsVal = InsDefault WHERE InsDefault IS NOT NULL"));
}

void InstallTable::setItem(const InstallRow& row)
{
    db_.exec(QStringLiteral("UPDATE Install SET InsVal = ?, InsDefault = ?, Iactive = ?, Caption = ?, OptDisable = ?, "
                            "OptCaption = ? WHERE rowid = ?"),
             {row.InsVal, row.InsDefault, row.Iactive, row.Caption, row.OptDisable, row.OptCaption, row.rowid});
}

void InstallTable::resetFrom(const QList<InstallRow>& pristine)
{
    const QList<InstallRow> current = storedRows();
    const Batch batch(db_);
    for (qsizetype i = 0; i < current.size(); ++i) {
        if (i == pristine.size())
            throw DbError(QStringLiteral("Install: no pristine row left"));
        InstallRow row = pristine.at(i);
        row.rowid = current.at(i).rowid;
        setItem(row);
    }
}

} // namespace qzv
