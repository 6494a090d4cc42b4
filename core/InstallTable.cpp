/*
 * Reads and writes the Install table with SQL on the connection an InstallTable holds, and gives
 * the checks shared with template tables, which run on any named table and report only the first
 * fault they find. Select lists are built once from the field lists. A document without the
 * optional fields therefore reads Null for them, and every read goes through select and
 * installRowOf in MenuNum, rowid order. Writes address a row by rowid, or by the first row of an
 * item number. itemNumbers and missingValuesAdvice turn lists of items into sentences for the
 * user.
 */
#include "core/InstallTable.h"

#include "core/RowsByPosition.h"

#include <QStringList>

#include <algorithm>

namespace qzv {

const QString InstallTable::Name = QStringLiteral("Install");
const QStringList InstallTable::Fields{QStringLiteral("MenuNum"), QStringLiteral("InsVal"),     QStringLiteral("InsDefault"),
                                       QStringLiteral("Iactive"), QStringLiteral("Caption"),    QStringLiteral("BoxName"),
                                       QStringLiteral("OptCaption"), QStringLiteral("OptDisable")};
// Older documents may lack the other fields.
const QStringList InstallTable::DocumentFields{QStringLiteral("MenuNum"), QStringLiteral("InsVal"), QStringLiteral("Iactive")};
const QStringList InstallTable::ItemFields{QStringLiteral("InsVal"),  QStringLiteral("InsDefault"), QStringLiteral("Iactive"),
                                           QStringLiteral("Caption"), QStringLiteral("OptDisable"), QStringLiteral("OptCaption")};

namespace {

// The select list of installRowOf: rowid and the fields in `present`, Null for the others.
QString selectList(const QStringList& present)
{
    // rowid comes first so that installRowOf can read by fixed index: 0 is rowid, then the fields
    // in the order of Fields.
    QStringList list{QStringLiteral("rowid")};
    for (const QString& field : InstallTable::Fields)
        list << (present.contains(field) ? field : QStringLiteral("NULL"));
    return list.join(QStringLiteral(", "));
}

// These are defined after Fields and DocumentFields in this file, so they are initialised after
// them.
const QString AllFields = selectList(InstallTable::Fields);
const QString DocumentSelect = selectList(InstallTable::DocumentFields);
// rowid breaks ties between rows with the same MenuNum, so the order is stable and an item's
// "first row" is its lowest rowid.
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
    // Both values are cut to 16 bits before comparing, so 65537 and 1 count as equal. A Null on
    // either side never differs.
    return !value.isNull() && !defaultValue.isNull()
           && static_cast<qint16>(value.toLongLong()) != static_cast<qint16>(defaultValue.toLongLong());
}

ItemNumbering itemNumbering(Database& db, const QString& table)
{
    const QString quoted = quoteName(table);
    // The first fault is any row whose MenuNum is not an integer from 1 to LastInstallItem,
    // including Null and text. quote() and substr give at most 20 characters of it, and the lowest
    // rowid is reported.
    QSqlQuery outside = db.exec(QStringLiteral("SELECT substr(quote(MenuNum), 1, 20) FROM %1 WHERE NOT "
                                               "(typeof(MenuNum) = 'integer' AND MenuNum BETWEEN 1 AND ?) "
                                               "ORDER BY rowid LIMIT 1")
                                    .arg(quoted),
                                {LastInstallItem});
    if (nextRow(outside))
        return {ItemNumbering::Outside, outside.value(0).toString()};
    // Reports the lowest item number that has more than one row.
    QSqlQuery twice = db.exec(QStringLiteral("SELECT MenuNum FROM %1 GROUP BY MenuNum HAVING COUNT(*) > 1 "
                                             "ORDER BY MenuNum LIMIT 1")
                                  .arg(quoted));
    if (nextRow(twice))
        return {ItemNumbering::Twice, twice.value(0).toString()};
    // Counts 1 to LastInstallItem and finds the first number with no row. A Null MenuNum would
    // make NOT IN match nothing, but the first query has already reported it as Outside, so this
    // check must stay last.
    QSqlQuery missing = db.exec(QStringLiteral("WITH RECURSIVE item(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM item "
                                               "WHERE n < ?) SELECT n FROM item WHERE n NOT IN "
                                               "(SELECT MenuNum FROM %1) ORDER BY n LIMIT 1")
                                    .arg(quoted),
                                {LastInstallItem});
    if (nextRow(missing))
        return {ItemNumbering::Missing, missing.value(0).toString()};
    // With none of the three faults there is exactly one row per item 1..LastInstallItem.
    return {};
}

QString ItemFieldFault::what() const
{
    return kind == ItemFieldKind::Flag ? QStringLiteral("holds a value that is not a flag")
                                       : QStringLiteral("holds a value that is not a number from 0 to 255");
}

std::optional<ItemFieldFault> itemFieldFault(Database& db, const QString& table, const QStringList& fields)
{
    for (const QString& field : fields) {
        // Iactive is the only flag; every other field named is checked as a value.
        const ItemFieldKind kind = field == QLatin1String("Iactive") ? ItemFieldKind::Flag : ItemFieldKind::Value;
        const QString f = quoteName(field);
        // A flag passes as any integer or Null. A value passes only as Null or an integer 0 to
        // 255, so 256, a real 3.0 or the text '3' fails.
        const QString wrong = kind == ItemFieldKind::Flag
                                  ? QStringLiteral("typeof(%1) NOT IN ('integer', 'null')").arg(f)
                                  : QStringLiteral("NOT (%1 IS NULL OR (typeof(%1) = 'integer' AND %1 BETWEEN 0 AND 255))").arg(f);
        // Fields are checked in the order given, and the first faulty one is returned.
        QSqlQuery any = db.exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(quoteName(table), wrong));
        if (nextRow(any))
            return ItemFieldFault{field, kind};
    }
    return std::nullopt;
}

QString itemNumbers(const std::vector<int>& items)
{
    // A box stays readable: a long list names its first items and counts the rest.
    constexpr std::size_t Named = 20;
    QStringList names;
    // With 25 items, #1 to #20 of the list are named and " and 5 more" is appended.
    for (std::size_t i = 0; i < items.size() && i < Named; ++i)
        names << QStringLiteral("#%1").arg(items[i]);
    QString text = names.join(QStringLiteral(", "));
    if (items.size() > Named)
        text += QStringLiteral(" and %1 more").arg(items.size() - Named);
    return text;
}

QString missingValuesAdvice(const std::vector<int>& withoutEditor, const QString& retry)
{
    // When every item has an editor, the user may also type the values themselves.
    if (withoutEditor.empty())
        return QStringLiteral("Give each of them a value, or 'Read' the Installer Menu from the QZV device, then %1.")
            .arg(retry);
    return QStringLiteral("%1 cannot be given a value in the Installer Menu window: 'Read' the Installer Menu from the "
                          "QZV device, which gives each of them a value, then %2.")
        .arg(itemNumbers(withoutEditor), retry);
}

bool isItemValue(const QVariant& value)
{
    if (value.isNull())
        return true;
    const int type = value.typeId();
    // Only integer types pass. A whole-number double or the string "12" is not an item value.
    return (type == QMetaType::LongLong || type == QMetaType::Int) && value.toLongLong() >= 0 && value.toLongLong() <= 255;
}

void InstallTable::select(const QString& fields, const QString& order, const std::function<void(const InstallRow&)>& take)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM Install ORDER BY %2").arg(fields, order));
    while (nextRow(q))
        take(installRowOf(q));
}

// All fields in ItemOrder; a throw mid-read leaves the earlier rows already taken.
void InstallTable::eachRow(const std::function<void(const InstallRow&)>& take) { select(AllFields, ItemOrder, take); }

QList<InstallRow> InstallTable::rows()
{
    QList<InstallRow> rows;
    eachRow([&rows](const InstallRow& row) { rows.append(row); });
    return rows;
}

QList<InstallRow> InstallTable::documentRows()
{
    QList<InstallRow> rows;
    select(DocumentSelect, ItemOrder, [&rows](const InstallRow& row) { rows.append(row); });
    return rows;
}

std::optional<InstallRow> InstallTable::row(int menuNum)
{
    // Among duplicate rows of the item, the one with the lowest rowid is returned.
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM Install WHERE MenuNum = ? ORDER BY %2 LIMIT 1").arg(AllFields, ItemOrder),
                           {menuNum});
    if (!nextRow(q))
        return std::nullopt;
    return installRowOf(q);
}

bool InstallTable::firstHasValue()
{
    QSqlQuery first = db_.exec(QStringLiteral("SELECT InsVal FROM Install ORDER BY %1 LIMIT 1").arg(ItemOrder));
    // False both for an empty table and for a first row whose InsVal is Null.
    return nextRow(first) && !first.value(0).isNull();
}

std::vector<int> InstallTable::itemsWithoutValue(Sent sent)
{
    std::vector<int> items;
    // The rows as the page builders take them.
    eachRow([&items, sent](const InstallRow& row) {
        // Under Sent::Active a row whose flag is Null or 0 is skipped even without a value.
        if (row.InsVal.isNull() && (sent == Sent::Every || row.active()))
            items.push_back(row.MenuNum);
    });
    return items;
}

std::vector<int> InstallTable::itemsWithoutEditor(const std::vector<int>& items)
{
    std::vector<int> without;
    eachRow([&items, &without](const InstallRow& row) {
        // A Null BoxName reads as an empty string, so it counts as having no editor.
        if (row.BoxName.toString().isEmpty() && std::find(items.begin(), items.end(), row.MenuNum) != items.end())
            without.push_back(row.MenuNum);
    });
    return without;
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
    // The same first row that row() returns, so a duplicate row of the item is left untouched.
    QSqlQuery first = db_.exec(QStringLiteral("SELECT rowid FROM Install WHERE MenuNum = ? ORDER BY %1 LIMIT 1").arg(ItemOrder),
                               {menuNum});
    if (!nextRow(first))
        return false;
    setValue(first.value(0).toLongLong(), value);
    return true;
}

void InstallTable::valuesFromDefaults()
{
    // One statement for all rows; rows with a Null default keep their InsVal.
    db_.exec(QStringLiteral("UPDATE Install SET InsVal = InsDefault WHERE InsDefault IS NOT NULL"));
}

void InstallTable::setItem(const InstallRow& row)
{
    // MenuNum and BoxName are not written, so the item's position and its editor stay as the table
    // has them.
    db_.exec(QStringLiteral("UPDATE Install SET InsVal = ?, InsDefault = ?, Iactive = ?, Caption = ?, OptDisable = ?, "
                            "OptCaption = ? WHERE rowid = ?"),
             {row.InsVal, row.InsDefault, row.Iactive, row.Caption, row.OptDisable, row.OptCaption, row.rowid});
}

// Rows are paired by position with the pristine table, and only ItemFields are copied.
void InstallTable::resetFrom(Database& pristine) { RowsByPosition(Name, ItemFields).reset(db_, pristine); }

} // namespace qzv
