/*
 * Reads Chassis_List rows into ChassisRow values, checks and reads installer-menu template tables,
 * and refills a template from the working Install table. Every chassis lookup goes through the
 * private chassisRows, which supplies the column list and takes its WHERE and ORDER BY text from
 * the caller. Template reads select templateList's columns, so installRowOf can read a template
 * row as an Install row. storeInstallAsTemplate opens both databases itself, then clears and
 * refills the template inside one transaction.
 */
#include "core/ModelTables.h"

#include "core/Database.h"
#include "core/ProgramState.h"

namespace qzv {

const QStringList ModelTables::ChassisFields{QStringLiteral("ChassisNum"), QStringLiteral("VerHVMNVRAM"),
                                             QStringLiteral("ModelText"),  QStringLiteral("IMTemplate"),
                                             QStringLiteral("InDefaultList"), QStringLiteral("Region")};
const QStringList ModelTables::TemplateFields{QStringLiteral("MenuNum"), QStringLiteral("InsDefault"),
                                              QStringLiteral("Iactive"), QStringLiteral("Caption"),
                                              QStringLiteral("OptDisable"), QStringLiteral("OptCaption")};

namespace {

// Its column order is the order in which chassisRows reads values 0 to 5.
const QString ChassisList = ModelTables::ChassisFields.join(QStringLiteral(", "));
// A template row is an Install row without its own rowid, value and editor:
// the select list of installRowOf, with NULL for the fields a template lacks.
// Made on first use: InstallTable::Fields belongs to another file's statics.
const QString& templateList()
{
    // The list has one column more than InstallTable::Fields and starts with NULL. Each Install
    // field that is also in TemplateFields is selected by name, and every other one is selected as
    // NULL.
    static const QString list = [] {
        QStringList fields{QStringLiteral("NULL")};
        for (const QString& field : InstallTable::Fields)
            fields << (ModelTables::TemplateFields.contains(field) ? field : QStringLiteral("NULL"));
        return fields.join(QStringLiteral(", "));
    }();
    return list;
}

} // namespace

// where and order are pasted into the SQL text and only binds are parameters, so callers pass
// fixed text. An empty where selects every row.
QList<ChassisRow> ModelTables::chassisRows(const QString& where, const QString& order, const QVariantList& binds)
{
    QSqlQuery q = db_.exec(QStringLiteral("SELECT %1 FROM Chassis_List %2 ORDER BY %3").arg(ChassisList, where, order),
                           binds);
    QList<ChassisRow> rows;
    // InDefaultList and Region stay QVariant, so a NULL field can still be told apart from a
    // value.
    while (nextRow(q))
        rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(), q.value(4),
                     q.value(5)});
    return rows;
}

QList<ChassisRow> ModelTables::chassisRows(int chassis)
{
    // rowid breaks ties, so duplicate rows of one chassis come out in the order they were
    // inserted.
    return chassisRows(QStringLiteral("WHERE ChassisNum = ?"), QStringLiteral("ChassisNum, rowid"), {chassis});
}

std::optional<ChassisRow> ModelTables::model(int chassis, int version)
{
    const QList<ChassisRow> rows = chassisRows(QStringLiteral("WHERE ChassisNum = ? AND VerHVMNVRAM = ?"),
                                               QStringLiteral("ChassisNum, VerHVMNVRAM, rowid"),
                                               {chassis, version});
    if (rows.isEmpty())
        return std::nullopt;
    // Among duplicates of the same chassis and version, the one with the lowest rowid wins.
    return rows.first();
}

QList<ChassisRow> ModelTables::newestModelsFirst()
{
    // Example: rows (5,2), (5,255) and (7,1) come out as (7,1), (5,255), (5,2).
    return chassisRows({}, QStringLiteral("ChassisNum DESC, VerHVMNVRAM DESC, rowid DESC"), {});
}

void ModelTables::requireTemplate(const QString& name)
{
    if (!db_.hasTable(name))
        throw DbError(QStringLiteral("No template table %1").arg(name));
}

QString ModelTables::templateProblem(const QString& name)
{
    if (!db_.hasTable(name))
        return QStringLiteral("there is no table of that name");
    // Fields are checked before numbering, because itemNumbering reads MenuNum. Only the first
    // problem found is reported.
    if (QString p = db_.missingFields(name, TemplateFields); !p.isEmpty())
        return p;
    // Rows pair with the working items by position: exactly one row per item.
    const ItemNumbering numbering = itemNumbering(db_, name);
    switch (numbering.fault) {
    case ItemNumbering::Outside:
        return QStringLiteral("its field MenuNum holds %1, which is no item number from 1 to %2")
            .arg(numbering.value)
            .arg(LastInstallItem);
    case ItemNumbering::Twice: return QStringLiteral("it holds item %1 more than once").arg(numbering.value);
    case ItemNumbering::Missing: return QStringLiteral("it has no row for item %1").arg(numbering.value);
    case ItemNumbering::None: break;
    }
    // What a document could not hold either; a default that no item can hold is skipped instead.
    if (const auto fault = itemFieldFault(db_, name, {QStringLiteral("Iactive")}))
        return QStringLiteral("its field %1 %2").arg(fault->field, fault->what());
    return {};
}

void ModelTables::eachTemplateRow(const QString& name, const std::function<void(const InstallRow&)>& take)
{
    requireTemplate(name);
    // quoteName is used because the table name comes from data. rowid orders rows that share a
    // MenuNum.
    QSqlQuery q =
        db_.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY MenuNum, rowid").arg(templateList(), quoteName(name)));
    while (nextRow(q))
        take(installRowOf(q));
}

QList<InstallRow> ModelTables::templateRows(const QString& name)
{
    QList<InstallRow> rows;
    eachTemplateRow(name, [&rows](const InstallRow& row) { rows.append(row); });
    return rows;
}

void ModelTables::clearTemplate(const QString& name)
{
    requireTemplate(name);
    // requireTemplate throws before the clear when the table is missing.
    db_.clearTable(name);
}

void ModelTables::insertTemplateRow(const QString& name, const InstallRow& item)
{
    // This does not check that the table exists. Caption, OptDisable and OptCaption are left
    // unwritten.
    db_.exec(QStringLiteral("INSERT INTO %1 (MenuNum, InsDefault, Iactive) VALUES (?, ?, ?)").arg(quoteName(name)),
             {item.MenuNum, item.InsDefault, item.Iactive});
}

bool storeInstallAsTemplate()
{
    Database defaults(Program.DefaultsDBPath);
    // Returns false before the working database is opened or a transaction begins.
    if (!defaults.hasTable(Program.IMTemplate))
        return false;
    Database work(Program.WorkDBPath, Database::Access::ReadOnly);
    ModelTables templates(defaults);
    // A template half stored would be applied as the model's defaults.
    AllOrNone transaction(defaults);
    templates.clearTemplate(Program.IMTemplate);
    InstallTable(work).eachRow([&templates](const InstallRow& item) {
        InstallRow row;
        row.MenuNum = item.MenuNum;
        // The item's current value InsVal becomes the template's default InsDefault.
        row.InsDefault = item.InsVal;
        row.Iactive = item.Iactive;
        templates.insertTemplateRow(Program.IMTemplate, row);
    });
    // Reached only after every row is inserted; an exception thrown by an insert skips the commit.
    transaction.commit();
    return true;
}

} // namespace qzv
