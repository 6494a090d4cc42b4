#include "core/Initial.h"

#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"

#include <QList>

namespace qzv {
namespace {

bool hasText(const QVariant& text) { return !text.isNull() && !text.toString().isEmpty(); }

void showUnknownModel()
{
    msgBox(QStringLiteral("Model Chassis ID (#%1-%2) is not registered with this version of software.  "
                          "Loading generic model Installer Menu profile.\r\n\t"
                          "Update QZV Device Configuration application for optimum configuration "
                          "capability of this model.")
               .arg(Program.ChassisID)
               .arg(Program.HVMNVRAMVer),
           MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Unknown Model Chassis ID"));
}

// The first row of the chassis in index order that applies to the version.
bool findModel(QString& modelText, QString& templateName)
{
    Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
    QSqlQuery rows = defaults.exec(QStringLiteral("SELECT VerHVMNVRAM, ModelText, IMTemplate FROM Chassis_List "
                                                  "WHERE ChassisNum = ? ORDER BY ChassisNum, rowid"),
                                   {Program.ChassisID});
    while (nextRow(rows)) {
        const int version = rows.value(0).toInt();
        if (version == Program.HVMNVRAMVer || version == 255) {
            modelText = rows.value(1).toString();
            templateName = rows.value(2).toString();
            return true;
        }
    }
    return false;
}

} // namespace

void Lookup_Model()
{
    Program.IMTemplate.clear();
    if (Program.ChassisID == 0) {
        Program.ModelDesc = QStringLiteral("Unknown");
        return;
    }
    // Built before the database is touched, so that a failure still describes this model.
    const QString model = QStringLiteral("%1-%2: ").arg(Program.ChassisID).arg(Program.HVMNVRAMVer);

    QString modelText;
    QString templateName;
    bool found = false;
    try {
        found = findModel(modelText, templateName);
    } catch (const DbError&) {
        found = false;   // an unusable reference database means an unknown model
    }
    if (found) {
        Program.ModelDesc = model + modelText;
        Program.IMTemplate = templateName;
        if (Program.AutoTempSuspended) {
            Program.AutoTemp = true;
            Program.AutoTempSuspended = false;
        }
        return;
    }
    Program.IMTemplate = QStringLiteral("Default");
    Program.ModelDesc = model + QStringLiteral("Unknown Model");
    if (Program.AutoTemp) {
        Program.AutoTemp = false;
        Program.AutoTempSuspended = true;
    }
    showUnknownModel();
}

void Load_IM_Template()
{
    if (Program.IMTemplate.isEmpty()) {
        Program.TemplateLoaded = false;
        return;
    }
    Database work(Program.WorkDBPath);
    Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
    // The name comes from data: only an existing table, and only as a quoted name.
    if (!defaults.hasTable(Program.IMTemplate))
        throw DbError(QStringLiteral("No template table %1").arg(Program.IMTemplate));

    struct InstallRow {
        qint64 rowid;
        QVariant insVal, insDefault, caption, optDisable, optCaption;
    };
    QList<InstallRow> install;
    QSqlQuery rows = work.exec(QStringLiteral("SELECT rowid, InsVal, InsDefault, Caption, OptDisable, OptCaption "
                                              "FROM Install ORDER BY MenuNum, rowid"));
    while (nextRow(rows))
        install.append({rows.value(0).toLongLong(), rows.value(1), rows.value(2), rows.value(3), rows.value(4),
                        rows.value(5)});

    QSqlQuery templateRows = defaults.exec(
        QStringLiteral("SELECT InsDefault, Iactive, Caption, OptDisable, OptCaption FROM %1 ORDER BY MenuNum, rowid")
            .arg(quoteName(Program.IMTemplate)));
    qsizetype position = 0;
    const Batch batch(work);
    while (nextRow(templateRows)) {
        if (position == install.size())
            throw DbError(QStringLiteral("Template %1 has more rows than Install").arg(Program.IMTemplate));
        InstallRow row = install.at(position++);
        if (!templateRows.value(0).isNull())
            row.insDefault = templateRows.value(0);
        if (Program.LoadDefaults) {
            row.insVal = row.insDefault;
            Program.InstallPresent = true;
        }
        const QVariant active = templateRows.value(1);
        if (flagTrue(active)) {
            if (!templateRows.value(2).isNull())
                row.caption = templateRows.value(2);
            if (hasText(templateRows.value(3)))
                row.optDisable = templateRows.value(3);
            if (hasText(templateRows.value(4)))
                row.optCaption = templateRows.value(4);
        }
        work.exec(QStringLiteral("UPDATE Install SET InsVal = ?, InsDefault = ?, Iactive = ?, Caption = ?, "
                                 "OptDisable = ?, OptCaption = ? WHERE rowid = ?"),
                  {row.insVal, row.insDefault, active, row.caption, row.optDisable, row.optCaption, row.rowid});
    }
    // A shorter template leaves the items after its last row as they are.
    Program.LoadDefaults = false;
    Program.TemplateLoaded = true;
}

int Get_NVRAM_Version(int& chassis)
{
    Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
    QSqlQuery first = defaults.exec(QStringLiteral("SELECT VerHVMNVRAM FROM Chassis_List WHERE ChassisNum = ? "
                                                   "ORDER BY ChassisNum, rowid LIMIT 1"),
                                    {chassis});
    if (nextRow(first))
        return first.value(0).toInt();
    if (chassis == 47) {
        chassis = 42;
        return 11;
    }
    if (chassis == 48) {
        chassis = 42;
        return 12;
    }
    return 255;
}

} // namespace qzv
