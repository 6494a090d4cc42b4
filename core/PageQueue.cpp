#include "core/PageQueue.h"

#include "core/Database.h"
#include "core/ProgramState.h"

#include <QStringList>

namespace qzv {
namespace {

QString dataFieldList()
{
    QStringList fields;
    for (int i = 0; i < 32; ++i)
        fields << QStringLiteral("Data%1").arg(i);
    return fields.join(QStringLiteral(", "));
}

} // namespace

void Clear_Raw()
{
    Database work(Program.WorkDBPath);
    work.clearTable(QStringLiteral("raw"));
}

void Build_Raw_Status(int& page)
{
    int source = 32;
    if (page != 57) {
        if (!Program.NewStatusPage)
            page = 63;
        source = 0;
    }
    QVariantList values{CardWritePage, page};
    for (int i = 0; i < 32; ++i) {
        const auto& element = Program.PageImage[static_cast<std::size_t>(source + i)];
        values << (element ? QVariant(int(*element)) : QVariant());
    }
    values << Program.MenuItemZero << Program.ChassisID << Program.HVMNVRAMVer;
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    Database work(Program.WorkDBPath);
    work.exec(QStringLiteral("INSERT INTO raw (Command, page, %1, MenuItemZero, ChassisID, HVMNVRAMVer) VALUES (%2)")
                  .arg(dataFieldList(), marks.join(QStringLiteral(", "))),
              values);
}

void Raw_Checksum_Calc()
{
    Database work(Program.WorkDBPath);
    QSqlQuery rows = work.exec(QStringLiteral("SELECT rowid, Command, page, %1 FROM raw ORDER BY rowid").arg(dataFieldList()));
    QList<QPair<qint64, int>> sums;
    while (rows.next()) {
        int sum = rows.value(1).toInt() + rows.value(2).toInt();
        for (int i = 0; i < 32; ++i)
            sum += rows.value(3 + i).toInt();   // a field without a value adds nothing
        sums.append({rows.value(0).toLongLong(), sum & 0xFF});
    }
    for (const auto& [rowid, checksum] : sums)
        work.exec(QStringLiteral("UPDATE raw SET checksum = ? WHERE rowid = ?"), {checksum, rowid});
}

void Send_Raw()
{
    // The serial link is not built yet: nothing can be sent.
    Program.CommError = true;
}

} // namespace qzv
