/*
 * Reads, checks, writes and deletes the rows of table RXQ in the database at Program.RXQDBPath.
 * Every query names its columns through fields(), so rowOf and insertRows depend on one position
 * order: the three key columns, the PageBytes data bytes, then the checksum. Each write checks all
 * of its rows with checkRow before it opens the database, then runs inside an AllOrNone
 * transaction whose commit() is reached only when no statement threw. A profile is selected by
 * chassis, version and the page ranges that profilePages gives for its first page. replaceRXQRows
 * and Delete_RXQ_Item also update the list flags RXQListHasMap and RXQListSaved in Program.
 */
#include "appliance/RXQTable.h"

#include "core/Database.h"
#include "core/ProgramState.h"
#include "installer/InstallerLayout.h"

#include <QRegularExpression>

#include <algorithm>
#include <QStringList>

namespace qzv {
namespace {

const QString RXQTableName = QStringLiteral("RXQ");

// In the order of RXQRow: rowOf reads them by position.
QStringList fields()
{
    QStringList fields{QStringLiteral("ChassisID"), QStringLiteral("HVMNVRAMVer"), QStringLiteral("page")};
    for (int k = 0; k < PageBytes; ++k)
        fields << QStringLiteral("Data%1").arg(k);
    fields << QStringLiteral("checksum");
    return fields;
}

QString fieldList() { return fields().join(QStringLiteral(", ")); }

// The number of columns in fields(). With a PageBytes of 32, for example, it is 3 + 32 + 1 = 36.
constexpr int FieldCount = 3 + PageBytes + 1;

RXQRow rowOf(const QSqlQuery& q)
{
    RXQRow row;
    row.ChassisID = q.value(0).toInt();
    row.HVMNVRAMVer = q.value(1).toInt();
    row.page = q.value(2).toInt();
    for (int k = 0; k < PageBytes; ++k) {
        // A NULL column leaves the byte as an empty optional, so an installer item with no value
        // reads back empty rather than as 0.
        const QVariant v = q.value(3 + k);
        if (!v.isNull())
            row.Data[static_cast<std::size_t>(k)] = v.toInt();
    }
    // The checksum follows the data bytes, at position 3 + PageBytes.
    row.checksum = q.value(3 + PageBytes).toInt();
    return row;
}

bool isByte(int value) { return value >= 0 && value <= 255; }

void checkRow(const RXQRow& row)
{
    bool ok = isByte(row.ChassisID) && isByte(row.HVMNVRAMVer) && isByte(row.page) && isByte(row.checksum);
    for (const auto& b : row.Data)
        ok = ok && (!b || isByte(*b));
    if (!ok)
        throw DbError(QStringLiteral("RXQ row %1 holds a value outside 0 to 255")
                          .arg(ProfileKey{row.ChassisID, row.HVMNVRAMVer, row.page}.text()));
}

// Inside the caller's transaction: the rows were checked.
void insertRows(Database& rxq, const QList<RXQRow>& rows)
{
    // The statement has one placeholder per column: "?" followed by FieldCount - 1 copies of ",
    // ?". The text is built once and reused for every row.
    const QString insert = QStringLiteral("INSERT INTO RXQ (%1) VALUES (?%2)")
                               .arg(fieldList(), QStringLiteral(", ?").repeated(FieldCount - 1));
    for (const RXQRow& row : rows) {
        QVariantList values{row.ChassisID, row.HVMNVRAMVer, row.page};
        for (const auto& b : row.Data)
            values << (b ? QVariant(*b) : QVariant());
        values << row.checksum;
        rxq.exec(insert, values);
    }
}

QString pageCondition(const QList<PageRange>& ranges)
{
    QStringList parts;
    for (const PageRange& r : ranges)
        parts << QStringLiteral("page BETWEEN %1 AND %2").arg(r.first).arg(r.last);
    // The parentheses keep the ORs from binding with the ANDs around them. The channel map, for
    // example, gives "(page BETWEEN 0 AND <last channel page> OR page BETWEEN <summary> AND
    // <summary>)". Both callers pass only a non-empty list.
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace

int rowChecksum(const RXQRow& row)
{
    int sum = row.ChassisID + row.HVMNVRAMVer + row.page;
    for (const auto& b : row.Data)
        sum += b.value_or(0);
    // Example: chassis 0, version 255, page 64 and all bytes empty give a sum of 319, whose low
    // byte is 0x3F. Complemented and masked, that is 0xC0, or 192.
    return ~sum & 255;
}

QString ProfileKey::text() const { return QStringLiteral("%1 %2 %3").arg(chassis).arg(version).arg(page); }

std::optional<ProfileKey> ProfileKey::parse(const QString& key)
{
    // Each field has one to three digits and the whole key must match, so every parsed value lies
    // in 0..999.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3}) (\\d{1,3}) (\\d{1,3})$"));
    const QRegularExpressionMatch m = form.match(key);
    if (!m.hasMatch())
        return std::nullopt;
    return ProfileKey{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

QList<PageRange> profilePages(int startPage)
{
    // Any page other than these three starts no profile, so it gets an empty list.
    switch (startPage) {
    case SummaryPage: return {{0, LastChannelPage}, {SummaryPage, SummaryPage}};
    case InstallerFirstPage:
        return {{InstallerFirstPage, InstallerPositionalLayout::pageOf(InstallerPositionalLayout::Size - 1)}};
    case TVFirstPage: return {{TVFirstPage, TVLastPage}};
    default: return {};
    }
}

QList<RXQRow> readRXQRows()
{
    Database rxq(Program.RXQDBPath);
    // rowid breaks ties between rows with the same key, so the order of such rows is the same on
    // every read.
    QSqlQuery q = rxq.exec(QStringLiteral("SELECT %1 FROM RXQ ORDER BY ChassisID, HVMNVRAMVer, page, rowid")
                               .arg(fieldList()));
    QList<RXQRow> rows;
    while (nextRow(q))
        rows.append(rowOf(q));
    return rows;
}

QList<RXQRow> readProfileRows(const ProfileKey& key)
{
    const QList<PageRange> pages = profilePages(key.page);
    // A key whose page starts no profile returns nothing without opening the database.
    if (pages.isEmpty())
        return {};
    Database rxq(Program.RXQDBPath);
    // Chassis and version are bound. The page condition is formatted in because it is built only
    // from integers.
    QSqlQuery q = rxq.exec(QStringLiteral("SELECT %1 FROM RXQ WHERE ChassisID = ? AND HVMNVRAMVer = ? AND %2 "
                                          "ORDER BY page, rowid")
                               .arg(fieldList(), pageCondition(pages)),
                           {key.chassis, key.version});
    QList<RXQRow> rows;
    while (nextRow(q))
        rows.append(rowOf(q));
    return rows;
}

void insertRXQRows(const QList<RXQRow>& rows)
{
    for (const RXQRow& row : rows)
        checkRow(row);
    Database rxq(Program.RXQDBPath);
    // The rows were all checked before the database was opened, so a bad row throws before
    // anything is written.
    AllOrNone transaction(rxq);
    insertRows(rxq, rows);
    transaction.commit();
}

void replaceRXQRows(const QList<RXQRow>& rows)
{
    for (const RXQRow& row : rows)
        checkRow(row);
    {
        Database rxq(Program.RXQDBPath);
        AllOrNone transaction(rxq);
        rxq.clearTable(RXQTableName);
        insertRows(rxq, rows);
        transaction.commit();
    }
    Program.RXQListHasMap = false;
    Program.RXQListSaved = true;
}

void replaceProfile(const ProfileKey& key, const QList<RXQRow>& rows)
{
    const QList<PageRange> pages = profilePages(key.page);
    for (const RXQRow& row : rows) {
        checkRow(row);
        // The pages list is empty for a key that starts no profile, so every row is refused then.
        // An empty rows list still passes.
        const bool inRange = std::any_of(pages.begin(), pages.end(), [&row](const PageRange& r) { return r.contains(row.page); });
        if (row.ChassisID != key.chassis || row.HVMNVRAMVer != key.version || !inRange)
            throw DbError(QStringLiteral("RXQ row outside the profile %1").arg(key.text()));
    }
    // Deletion runs only after every row has been checked. Deleting through Delete_RXQ_Item also
    // clears RXQListSaved.
    Delete_RXQ_Item(key.text());
    insertRXQRows(rows);
}

void Delete_RXQ_Item(const QString& Key)
{
    const std::optional<ProfileKey> key = ProfileKey::parse(Key);
    // An unparsable key, or a page that starts no profile, deletes nothing, but RXQListSaved is
    // still cleared below.
    const QList<PageRange> pages = key ? profilePages(key->page) : QList<PageRange>();
    if (!pages.isEmpty()) {
        Database rxq(Program.RXQDBPath);
        // The profile is deleted only when a row with exactly its starting page exists. Its whole
        // page range then goes.
        QSqlQuery found = rxq.exec(
            QStringLiteral("SELECT 1 FROM RXQ WHERE ChassisID = ? AND HVMNVRAMVer = ? AND page = ?"),
            {key->chassis, key->version, key->page});
        if (nextRow(found)) {
            rxq.exec(QStringLiteral("DELETE FROM RXQ WHERE ChassisID = ? AND HVMNVRAMVer = ? AND %1")
                         .arg(pageCondition(pages)),
                     {key->chassis, key->version});
            // Only the channel map profile starts at SummaryPage, so only its deletion clears
            // RXQListHasMap.
            if (key->page == SummaryPage)
                Program.RXQListHasMap = false;
        }
    }
    // Only once the table has answered: a deletion it refused leaves a saved list saved.
    Program.RXQListSaved = false;
}

void RXQ_Checksum_Calc()
{
    // All rows are read through a connection of their own before the updating connection opens.
    // The updates then run in a single transaction.
    const QList<RXQRow> rows = readRXQRows();
    Database rxq(Program.RXQDBPath);
    AllOrNone transaction(rxq);
    for (const RXQRow& row : rows)
        rxq.exec(QStringLiteral("UPDATE RXQ SET checksum = ? WHERE ChassisID = ? AND HVMNVRAMVer = ? AND page = ?"),
                 {rowChecksum(row), row.ChassisID, row.HVMNVRAMVer, row.page});
    transaction.commit();
}

// Clearing replaces the table with no rows, so it sets both flags as replaceRXQRows does.
void Clear_RXQ_Table() { replaceRXQRows({}); }

RequiredTable rxqTable() { return {RXQTableName, fields()}; }

} // namespace qzv
