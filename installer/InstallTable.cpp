/*
 * Reads and writes table Install of the working database, opening a Database on Program.WorkDBPath
 * for each call. Both reads use the same column list and rowFrom, so field positions 0 to 7 follow
 * Columns. When several rows share a MenuNum, the one with the lowest rowid is the one read and
 * the one stored.
 */
#include "installer/InstallTable.h"

#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"

namespace qzv::installer {
namespace {

// The order here fixes the indexes rowFrom reads.
const QString Columns = QStringLiteral("MenuNum, InsVal, InsDefault, Iactive, Caption, BoxName, OptCaption, OptDisable");

InstallRow rowFrom(const QSqlQuery& query)
{
    InstallRow row;
    row.MenuNum = query.value(0).toInt();
    row.InsVal = query.value(1);
    row.InsDefault = query.value(2);
    row.Iactive = flagTrue(query.value(3));
    // Both come from field 3, so inactive() can tell a false flag from Null.
    row.IactiveNull = query.value(3).isNull();
    row.Caption = query.value(4);
    row.BoxName = query.value(5);
    row.OptCaption = query.value(6);
    row.OptDisable = query.value(7);
    return row;
}

} // namespace

QList<InstallRow> readInstallRows(bool copyDefaults)
{
    Database work(Program.WorkDBPath);
    if (copyDefaults)
        work.exec(QStringLiteral("UPDATE Install SET InsVal = InsDefault"));
    QList<InstallRow> rows;
    rows.reserve(127);
    // rowid orders rows that share a MenuNum.
    QSqlQuery query = work.exec(QStringLiteral("SELECT %1 FROM Install ORDER BY MenuNum, rowid").arg(Columns));
    while (query.next())
        rows.append(rowFrom(query));
    return rows;
}

std::optional<InstallRow> readInstallRow(int menuNum)
{
    Database work(Program.WorkDBPath);
    QSqlQuery query = work.exec(
        QStringLiteral("SELECT %1 FROM Install WHERE MenuNum = ? ORDER BY MenuNum, rowid LIMIT 1").arg(Columns),
        {menuNum});
    if (!query.next())
        return std::nullopt;
    return rowFrom(query);
}

bool storeInsVal(int menuNum, int value)
{
    Database work(Program.WorkDBPath);
    QSqlQuery first = work.exec(
        QStringLiteral("SELECT rowid FROM Install WHERE MenuNum = ? ORDER BY MenuNum, rowid LIMIT 1"), {menuNum});
    if (!first.next())
        return false;
    // Updates by rowid, so only the first row of the item changes.
    work.exec(QStringLiteral("UPDATE Install SET InsVal = ? WHERE rowid = ?"), {value, first.value(0)});
    return true;
}

void showDbError(const DbError& error) { msgBox(error.description(), MsgButtons::Ok, MsgIcon::Exclamation); }

} // namespace qzv::installer
