#include "appliance/RegionTemplates.h"

#include "appliance/ApplianceCopies.h"
#include "core/Database.h"
#include "core/Initial.h"
#include "core/ProgramState.h"
#include "core/Reset.h"

#include <QRegularExpression>

namespace qzv {
namespace {

QString threeDigits(int number) { return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')); }

std::optional<int> leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

} // namespace

QStringList regionNames() { return {QStringLiteral("North America"), QStringLiteral("Korea")}; }

QStringList modelEntries(int region)
{
    QStringList entries{QStringLiteral("Select Model")};
    try {
        Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
        QSqlQuery q = defaults.exec(QStringLiteral("SELECT ChassisNum, VerHVMNVRAM, ModelText, InDefaultList, Region "
                                                   "FROM Chassis_List ORDER BY ChassisNum DESC, VerHVMNVRAM DESC, "
                                                   "rowid DESC"));
        while (q.next()) {
            const bool listed = !q.value(3).isNull() && q.value(3).toInt() != 0;
            if (listed && !q.value(4).isNull() && q.value(4).toInt() == region)
                entries << QStringLiteral("%1-%2: %3")
                               .arg(threeDigits(q.value(0).toInt()), threeDigits(q.value(1).toInt()),
                                    q.value(2).toString());
        }
    } catch (const DbError&) {
        // Without the reference database no model is offered.
    }
    return entries;
}

std::optional<ModelChoice> parseModelEntry(const QString& entry)
{
    const qsizetype dash = entry.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return std::nullopt;
    const std::optional<int> chassis = leadingNumber(entry.left(dash));
    const std::optional<int> version = leadingNumber(entry.mid(dash + 1));
    if (!chassis || !version)
        return std::nullopt;
    return ModelChoice{*chassis, *version};
}

bool loadModelTemplate(const ModelChoice& model)
{
    if (!lookUpUsableModel(model.chassis, model.version))
        return false;
    Reset_Install();
    Reset_TV_Setup();
    Reset_Aux_Labels();
    Program.LoadDefaults = true;
    try {
        Load_IM_Template();
    } catch (const DbError&) {
        Program.LoadDefaults = false;
        return false;
    }
    Program.RMLFileTitle.clear();
    Program.Saved = false;
    return true;
}

} // namespace qzv
