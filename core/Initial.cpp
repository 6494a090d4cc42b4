#include "core/Initial.h"

#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/InstallTable.h"
#include "core/ModelTables.h"
#include "core/ProgramState.h"

#include <QList>

#include <optional>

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
std::optional<ChassisRow> findModel()
{
    Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
    for (const ChassisRow& row : ModelTables(defaults).chassisRows(Program.ChassisID))
        if (row.VerHVMNVRAM == Program.HVMNVRAMVer || row.VerHVMNVRAM == 255)
            return row;
    return std::nullopt;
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

    std::optional<ChassisRow> found;
    try {
        found = findModel();
    } catch (const DbError&) {
        found.reset();   // an unusable reference database means an unknown model
    }
    if (found) {
        Program.ModelDesc = model + found->ModelText;
        Program.IMTemplate = found->IMTemplate;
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
    InstallTable install(work);
    const QList<InstallRow> items = install.rows();
    qsizetype position = 0;
    const Batch batch(work);
    ModelTables(defaults).eachTemplateRow(Program.IMTemplate, [&](const InstallRow& templateRow) {
        if (position == items.size())
            throw DbError(QStringLiteral("Template %1 has more rows than Install").arg(Program.IMTemplate));
        InstallRow row = items.at(position++);
        if (!templateRow.InsDefault.isNull())
            row.InsDefault = templateRow.InsDefault;
        if (Program.LoadDefaults) {
            row.InsVal = row.InsDefault;
            Program.InstallPresent = true;
        }
        row.Iactive = templateRow.Iactive;
        if (templateRow.active()) {
            if (!templateRow.Caption.isNull())
                row.Caption = templateRow.Caption;
            if (hasText(templateRow.OptDisable))
                row.OptDisable = templateRow.OptDisable;
            if (hasText(templateRow.OptCaption))
                row.OptCaption = templateRow.OptCaption;
        }
        install.setItem(row);
    });
    // A shorter template leaves the items after its last row as they are.
    Program.LoadDefaults = false;
    Program.TemplateLoaded = true;
}

int Get_NVRAM_Version(int& chassis)
{
    Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
    if (const QList<ChassisRow> rows = ModelTables(defaults).chassisRows(chassis); !rows.isEmpty())
        return rows.first().VerHVMNVRAM;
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
