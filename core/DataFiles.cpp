#include "core/DataFiles.h"

#include "core/CardPages.h"
#include "core/Database.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <vector>

namespace qzv {
namespace {

struct RequiredTable {
    QString name;
    QStringList fields;
    bool needsRows = false;
};

QStringList pageFields()
{
    QStringList fields;
    for (int i = 0; i < PageBytes; ++i)
        fields << QStringLiteral("Data%1").arg(i);
    return fields << QStringLiteral("checksum");
}

const QStringList ChannelFields{QStringLiteral("Logical"), QStringLiteral("Physical"), QStringLiteral("Major"),
                                QStringLiteral("Minor"),   QStringLiteral("label"),    QStringLiteral("logo_num"),
                                QStringLiteral("logo_text"), QStringLiteral("Attrib")};

std::vector<RequiredTable> workingTables()
{
    return {
        {QStringLiteral("Cannel_Map"), ChannelFields},
        {QStringLiteral("Install"),
         {QStringLiteral("MenuNum"), QStringLiteral("InsVal"), QStringLiteral("InsDefault"), QStringLiteral("Iactive"),
          QStringLiteral("Caption"), QStringLiteral("BoxName"), QStringLiteral("OptCaption"),
          QStringLiteral("OptDisable")},
         true},   // a new document's installer items: without them no document opens
        {QStringLiteral("TV_Setup"),
         {QStringLiteral("MemAddress"), QStringLiteral("TVVal"), QStringLiteral("TVDefault"), QStringLiteral("Tactive"),
          QStringLiteral("Caption"), QStringLiteral("OptDisable"), QStringLiteral("OptCaption")}},
        {QStringLiteral("Aux_Labels"), {QStringLiteral("label"), QStringLiteral("AuxChecksum"), QStringLiteral("InsVal")}},
        {QStringLiteral("Aux_Label"),
         {QStringLiteral("label"), QStringLiteral("AuxChecksum"), QStringLiteral("AuxActive"), QStringLiteral("Caption")}},
        {QStringLiteral("raw"),
         QStringList{QStringLiteral("Command"), QStringLiteral("page")} + pageFields()
             + QStringList{QStringLiteral("MenuItemZero"), QStringLiteral("ChassisID"), QStringLiteral("HVMNVRAMVer")}},
    };
}

std::vector<RequiredTable> referenceTables()
{
    return {
        {QStringLiteral("Chassis_List"),
         {QStringLiteral("ChassisNum"), QStringLiteral("VerHVMNVRAM"), QStringLiteral("ModelText"),
          QStringLiteral("IMTemplate"), QStringLiteral("InDefaultList"), QStringLiteral("Region")}},
        {QStringLiteral("Default"),
         {QStringLiteral("MenuNum"), QStringLiteral("InsDefault"), QStringLiteral("Iactive"), QStringLiteral("Caption"),
          QStringLiteral("OptDisable"), QStringLiteral("OptCaption")}},
        {QStringLiteral("Logo"), {QStringLiteral("logo"), QStringLiteral("logo_num"), QStringLiteral("alpha")}},
    };
}

QString fileProblem(const QString& path, const std::vector<RequiredTable>& tables)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("it is missing");
    try {
        Database db(path, Database::Access::ReadOnly);
        if (QString p = db.damage(); !p.isEmpty())
            return p;
        for (const RequiredTable& table : tables) {
            if (QString p = db.missingFields(table.name, table.fields); !p.isEmpty())
                return p;
            if (table.needsRows && db.rowCount(table.name) == 0)
                return QStringLiteral("its table %1 has no rows").arg(table.name);
        }
        return {};
    } catch (const DbError& error) {
        return error.reason();
    }
}

} // namespace

QString dataFilesProblem()
{
    const struct {
        const QString& path;
        std::vector<RequiredTable> tables;
    } files[] = {
        {Program.EmptyDBPath, workingTables()},
        {Program.DefaultsDBPath, referenceTables()},
        {Program.ReportDBPath, {{QStringLiteral("cannel_map"), ChannelFields}}},
        {Program.RXQDBPath,
         {{QStringLiteral("RXQ"),
           QStringList{QStringLiteral("ChassisID"), QStringLiteral("HVMNVRAMVer"), QStringLiteral("page")}
               + pageFields()}}},
    };
    for (const auto& file : files) {
        if (const QString problem = fileProblem(file.path, file.tables); !problem.isEmpty())
            return QStringLiteral("The data file %1 cannot be used: %2. QZV cannot start without it.")
                .arg(QDir::toNativeSeparators(file.path), problem);
    }
    return {};
}

} // namespace qzv
