/*
 * Offers the models of a region as template choices and loads a chosen model's template as the
 * installer values. modelEntries reads the defaults database read-only and formats each listed
 * model of the region as "chassis-version: text", with three-digit numbers. parseModelEntry reads
 * those two numbers back out of such a text. loadModelTemplate first resets the installer for the
 * model, then loads the template with Program.LoadDefaults set. Only after that load succeeds does
 * it reset the TV setup and the labels and mark the document as edited and unsaved.
 */
#include "appliance/RegionTemplates.h"

#include "appliance/ApplianceCopies.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Initial.h"
#include "core/ModelTables.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Reset.h"

#include <QDir>
#include <QRegularExpression>

namespace qzv {
namespace {

// Zero-padded to at least three digits: 12 becomes "012", while 1234 stays whole.
QString threeDigits(int number) { return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')); }

std::optional<int> leadingNumber(const QString& text)
{
    // Digits after optional leading blanks; anything after the digits is ignored.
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
    // "Select Model" stays first even when the lookup fails.
    try {
        Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
        for (const ChassisRow& row : ModelTables(defaults).newestModelsFirst()) {
            // A NULL region is skipped; without that check, toInt would read it as 0 and list it
            // under North America.
            if (flagTrue(row.InDefaultList) && !row.Region.isNull() && row.Region.toInt() == region)
                entries << QStringLiteral("%1-%2: %3")
                               .arg(threeDigits(row.ChassisNum), threeDigits(row.VerHVMNVRAM), row.ModelText);
        }
    } catch (const DbError& error) {
        // Told; the drop-down offers no model.
        if (toldFolderMoved(error))
            return entries;
        // value() gives an empty name for a region index outside the list.
        msgBox(QStringLiteral("The models of the region %1 cannot be looked up in the data file %2: %3. No model "
                              "is offered.")
                   .arg(regionNames().value(region), QDir::toNativeSeparators(Program.DefaultsDBPath), error.reason()),
               MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Installer Menu Template"));
    }
    return entries;
}

std::optional<ModelChoice> parseModelEntry(const QString& entry)
{
    // Only the first dash splits the entry. "012-255: text" gives "012" and "255: text", which
    // parse to 12 and 255.
    const qsizetype dash = entry.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return std::nullopt;
    const std::optional<int> chassis = leadingNumber(entry.left(dash));
    const std::optional<int> version = leadingNumber(entry.mid(dash + 1));
    if (!chassis || !version)
        return std::nullopt;
    return ModelChoice{*chassis, *version};
}

InstallReplacement loadModelTemplate(const ModelChoice& model)
{
    const QString notDone =
        QStringLiteral("The defaults of model %1-%2 were not loaded.").arg(model.chassis).arg(model.version);
    // Any result other than Done is passed back as it is, and nothing below runs.
    if (const InstallReplacement reset = takeModelAndResetInstall(model.chassis, model.version, notDone);
        reset != InstallReplacement::Done)
        return reset;
    Program.LoadDefaults = true;
    try {
        Load_IM_Template();
    } catch (const DbError& error) {
        // Its box says the values were emptied.
        Program.LoadDefaults = false;
        return failedAfterReset(templateFailure(error), error);
    }
    // After the template: a load that fails leaves the TV settings and the labels alone.
    Reset_TV_Setup();
    Reset_Aux_Labels();
    Program.RMLFileTitle.clear();
    Program.Saved = false;
    // Marks the installer half as edited.
    Program.Edits.edited(DocumentHalf::Installer);
    return InstallReplacement::Done;
}

} // namespace qzv
