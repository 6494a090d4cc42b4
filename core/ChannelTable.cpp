/*
 * Converts ChannelRow to and from the eight Cannel_Map fields with SQL on the Database it wraps.
 * valuesOf and rowOf both follow the order of Fields, turning the null flags into Null values and
 * back. select is the one reader behind eachRow, rows and storedRows, which differ only in their
 * ORDER BY. Writes go through insert, insertUnlessTaken, update and remove, each one statement.
 */
#include "core/ChannelTable.h"

#include "core/Database.h"

namespace qzv {

const QString ChannelTable::Name = QStringLiteral("Cannel_Map");
const QStringList ChannelTable::Fields{QStringLiteral("Logical"), QStringLiteral("Physical"), QStringLiteral("Major"),
                                       QStringLiteral("Minor"),   QStringLiteral("label"),    QStringLiteral("logo_num"),
                                       QStringLiteral("logo_text"), QStringLiteral("Attrib")};

namespace {

// The fields in the order of ChannelRow, as rowOf and valuesOf take them.
const QString FieldList = ChannelTable::Fields.join(QStringLiteral(", "));

// A flagged number becomes an empty QVariant, so the column is stored as Null and the value beside
// it is dropped.
QVariant number(int value, bool null) { return null ? QVariant() : QVariant(value); }

QVariantList valuesOf(const ChannelRow& row)
{
    return {row.Logical,
            number(row.Physical, row.nullPhysical),
            number(row.Major, row.nullMajor),
            number(row.Minor, row.nullMinor),
            row.label,
            number(row.logo_num, row.nullLogo),
            row.logo_text,
            row.Attrib};
}

// Reads by column index, so it relies on the SELECT listing FieldList in that order; a Null number
// keeps toInt's 0 and sets its flag.
ChannelRow rowOf(const QSqlQuery& q)
{
    ChannelRow row;
    row.Logical = q.value(0).toInt();
    row.Physical = q.value(1).toInt();
    row.nullPhysical = q.value(1).isNull();
    row.Major = q.value(2).toInt();
    row.nullMajor = q.value(2).isNull();
    row.Minor = q.value(3).toInt();
    row.nullMinor = q.value(3).isNull();
    row.label = q.value(4).toString();
    row.nullLogo = q.value(5).isNull();
    // A Null logo_num becomes 0, not the struct's default NoLogoNumber.
    row.logo_num = row.nullLogo ? 0 : q.value(5).toInt();
    row.logo_text = q.value(6).toString();
    row.Attrib = q.value(7).toString();
    return row;
}

} // namespace

void ChannelTable::select(const QString& order, const std::function<void(const ChannelRow&)>& take)
{
    // order is pasted into the text, not bound; the callers here pass only fixed column lists.
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM Cannel_Map ORDER BY %2").arg(FieldList, order));
    while (nextRow(q))
        take(rowOf(q));
}

void ChannelTable::eachRow(const std::function<void(const ChannelRow&)>& take)
{
    // rowid breaks ties, so rows sharing a logical number come out in the order they were stored.
    select(QStringLiteral("Logical, rowid"), take);
}

QList<ChannelRow> ChannelTable::rows()
{
    QList<ChannelRow> rows;
    eachRow([&rows](const ChannelRow& row) { rows.append(row); });
    return rows;
}

QList<ChannelRow> ChannelTable::storedRows()
{
    QList<ChannelRow> rows;
    select(QStringLiteral("rowid"), [&rows](const ChannelRow& row) { rows.append(row); });
    return rows;
}

std::optional<ChannelRow> ChannelTable::row(int logical)
{
    // With several rows for one logical number, the earliest stored one is returned.
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM Cannel_Map WHERE Logical = ? ORDER BY rowid LIMIT 1").arg(FieldList),
                           {logical});
    if (!nextRow(q))
        return std::nullopt;
    return rowOf(q);
}

bool ChannelTable::contains(int logical)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT 1 FROM Cannel_Map WHERE Logical = ? LIMIT 1"), {logical});
    return nextRow(q);
}

void ChannelTable::insert(const ChannelRow& row)
{
    db_.exec(QStringLiteral("INSERT INTO Cannel_Map (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(FieldList), valuesOf(row));
}

bool ChannelTable::insertUnlessTaken(const ChannelRow& row)
{
    const QSqlQuery q = db_.exec(
        QStringLiteral("INSERT OR IGNORE INTO Cannel_Map (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(FieldList), valuesOf(row));
    // numRowsAffected is 0 when IGNORE skipped the row because its logical number was taken.
    return q.numRowsAffected() > 0;
}

void ChannelTable::update(const ChannelRow& row)
{
    // mid(1) drops Logical so the values line up with the SET list, and Logical is appended to
    // bind the WHERE; every row with that number is changed.
    QVariantList values = valuesOf(row).mid(1);
    values << row.Logical;
    db_.exec(QStringLiteral("UPDATE Cannel_Map SET Physical = ?, Major = ?, Minor = ?, label = ?, logo_num = ?, "
                            "logo_text = ?, Attrib = ? WHERE Logical = ?"),
             values);
}

// Deletes every row with that logical number, and does nothing when none has it.
void ChannelTable::remove(int logical) { db_.exec(QStringLiteral("DELETE FROM Cannel_Map WHERE Logical = ?"), {logical}); }

int ChannelTable::count() { return db_.rowCount(Name); }

void ChannelTable::clear() { db_.clearTable(Name); }

} // namespace qzv
