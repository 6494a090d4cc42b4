/*
 * Looks up a television's chassis and NVRAM version in the defaults database, picks the Installer
 * Menu template that matches, and applies that template's rows to the working database's Install
 * table. takeModel sets the chassis and version, runs Lookup_Model and then checks the template;
 * on a TemplateError it restores the earlier model fields through putModelBack. Load_IM_Template
 * then writes the template onto the Install rows in index order. Read failures in the defaults
 * database are rethrown as TemplateError or ModelLookupError, both DbError, for the caller to
 * report, while unusable template defaults are dropped and listed in a single message.
 */
#include "core/Initial.h"

#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/InstallTable.h"
#include "core/ModelTables.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QList>

#include <optional>

namespace qzv {
namespace {

const QString TemplateTitle = QStringLiteral("Installer Menu Template");

// Null and empty both count as no text, so an empty template string never blanks the working row's
// option text.
bool hasText(const QVariant& text) { return !text.isNull() && !text.toString().isEmpty(); }

// A stored value as the user reads it in a message.
QString shownValue(const QVariant& value)
{
    // Strings are quoted and cut to 20 characters, binary data is named rather than shown, and any
    // other value prints through toString.
    if (value.typeId() == QMetaType::QString)
        return QLatin1Char('"') + value.toString().left(20) + QLatin1Char('"');
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("binary data");
    return value.toString();
}

// The working row with what the template row gives it.
InstallRow withTemplate(InstallRow row, const InstallRow& templateRow)
{
    // A null template default keeps the row's own default; usableTemplateRows nulls skipped
    // defaults so that they land here.
    if (!templateRow.InsDefault.isNull())
        row.InsDefault = templateRow.InsDefault;
    // The value takes the default only after it may have been replaced by the template's default.
    if (Program.LoadDefaults) {
        // No default is no value to load: the item keeps the one it has, if any.
        if (!row.InsDefault.isNull())
            row.InsVal = row.InsDefault;
    }
    // The active flag is always the template's, even when null, but captions and option texts are
    // taken only from active template rows.
    row.Iactive = templateRow.Iactive;
    if (templateRow.active()) {
        if (!templateRow.Caption.isNull())
            row.Caption = templateRow.Caption;
        if (hasText(templateRow.OptDisable))
            row.OptDisable = templateRow.OptDisable;
        if (hasText(templateRow.OptCaption))
            row.OptCaption = templateRow.OptCaption;
    }
    return row;
}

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

const QString GenericTemplate = QStringLiteral("Default");

// The first row of the chassis in index order that applies to the version.
std::optional<ChassisRow> findModel(int chassis, int version)
{
    // Rows are tried in the order chassisRows returns them, and a row at version 255 matches any
    // version; with rows at 255 and then 11, a request for 11 takes the 255 row.
    Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
    for (const ChassisRow& row : ModelTables(defaults).chassisRows(chassis))
        if (row.VerHVMNVRAM == version || row.VerHVMNVRAM == 255)
            return row;
    return std::nullopt;
}

// Only a lookup that finds no row is an unknown model.
std::optional<ChassisRow> listedModel(int chassis, int version)
{
    try {
        // Only a DbError is wrapped; a nullopt passes through and means an unknown model.
        return findModel(chassis, version);
    } catch (const DbError& error) {
        // Thrown on as a lookup that failed: each caller tells it.
        throw ModelLookupError(QStringLiteral("The model %1-%2").arg(chassis).arg(version), error);
    }
}

} // namespace

TemplateError::TemplateError(const QString& templateName, const QString& problem)
    : DbError(QStringLiteral("The Installer Menu template \"%1\" in the data file %2 cannot be applied: %3.")
                  .arg(templateName, QDir::toNativeSeparators(Program.DefaultsDBPath), problem))
{
}

TemplateError::TemplateError(const QString& templateName, const DbError& cause)
    : TemplateError(templateName, cause.reason())
{
    // Carries the folder-moved state through the wrap, so openDocument can still test
    // isFolderMoved.
    carryFolderMoved(cause);
}

// Keeps the cause's number and file but replaces its text with the whole sentence.
TemplateError::TemplateError(const DbError& cause, const QString& sentence)
    : DbError(sentence, cause.number(), sentence, cause.file())
{
    carryFolderMoved(cause);
}

ModelLookupError::ModelLookupError(const QString& subject, const DbError& cause)
    : TemplateError(cause, QStringLiteral("%1 cannot be looked up in the data file %2: %3.")
                               .arg(subject, QDir::toNativeSeparators(Program.DefaultsDBPath), cause.reason()))
{
}

void Lookup_Model()
{
    // Chassis 0 leaves no template, so Load_IM_Template applies nothing and clears LoadDefaults.
    if (Program.ChassisID == 0) {
        Program.IMTemplate.clear();
        Program.ModelDesc = QStringLiteral("Unknown");
        return;
    }
    // The prefix reads, for chassis 42 at version 11, "42-11: ".
    const QString model = QStringLiteral("%1-%2: ").arg(Program.ChassisID).arg(Program.HVMNVRAMVer);
    // Looked up before anything changes: a reference database that cannot be read leaves the model as it was.
    const std::optional<ChassisRow> found = listedModel(Program.ChassisID, Program.HVMNVRAMVer);
    if (found) {
        Program.ModelDesc = model + found->ModelText;
        Program.IMTemplate = found->IMTemplate;
        // AutoTemp that an unknown model suspended comes back once a listed model is taken.
        if (Program.AutoTempSuspended) {
            Program.AutoTemp = true;
            Program.AutoTempSuspended = false;
        }
        return;
    }
    // An unlisted model falls back to the "Default" template, and AutoTemp is suspended rather
    // than cleared.
    Program.IMTemplate = GenericTemplate;
    Program.ModelDesc = model + QStringLiteral("Unknown Model");
    if (Program.AutoTemp) {
        Program.AutoTemp = false;
        Program.AutoTempSuspended = true;
    }
    showUnknownModel();
}

// Returns the template name without changing Program or showing the unknown-model box: empty for
// chassis 0, otherwise the listed template or "Default".
QString modelTemplate(int chassis, int version)
{
    if (chassis == 0)
        return {};
    const std::optional<ChassisRow> found = listedModel(chassis, version);
    return found ? found->IMTemplate : GenericTemplate;
}

// Throws TemplateError when the template cannot be used; the skipped defaults are discarded here,
// so no message is shown.
void checkModelTemplate(int chassis, int version)
{
    const QString name = modelTemplate(chassis, version);
    if (name.isEmpty())
        return;
    QStringList skipped;
    usableTemplateRows(name, skipped);
}

void takeModel(int chassis, int version, TemplateCheck check)
{
    // The whole state is copied, but putModelBack restores only the model fields.
    const ProgramState before = Program;
    Program.ChassisID = chassis;
    Program.HVMNVRAMVer = version;
    try {
        Lookup_Model();
        // With the check skipped, or with no template, the model is taken without reading any
        // template rows.
        if (check == TemplateCheck::Skipped || Program.IMTemplate.isEmpty())
            return;
        QStringList skipped;
        usableTemplateRows(Program.IMTemplate, skipped);
    } catch (const TemplateError&) {
        putModelBack(before);
        throw;
    }
}

void putModelBack(const ProgramState& before)
{
    Program.ChassisID = before.ChassisID;
    Program.HVMNVRAMVer = before.HVMNVRAMVer;
    Program.ModelDesc = before.ModelDesc;
    Program.IMTemplate = before.IMTemplate;
    Program.AutoTemp = before.AutoTemp;
    Program.AutoTempSuspended = before.AutoTempSuspended;
}

void Load_IM_Template()
{
    // Whatever template the rows had before is gone once this one is applied, or fails half-way.
    Program.TemplateLoaded = false;
    if (Program.IMTemplate.isEmpty()) {
        // No template gives defaults: a request for them must not carry over to a later load.
        Program.LoadDefaults = false;
        return;
    }
    // Reading the template may throw before any Install row has been written.
    QStringList skipped;
    const QList<InstallRow> templateRows = usableTemplateRows(Program.IMTemplate, skipped);
    bool withValue = false;
    {
        Database work(Program.WorkDBPath);
        InstallTable install(work);
        const QList<InstallRow> items = install.rows();
        // Template rows pair with Install rows by position. More template rows than items is
        // refused before any write; fewer leaves the remaining items as they were.
        if (templateRows.size() > items.size())
            throw TemplateError(Program.IMTemplate, QStringLiteral("it has more rows than table Install"));
        Batch batch(work);
        for (qsizetype i = 0; i < templateRows.size(); ++i) {
            const InstallRow row = withTemplate(items.at(i), templateRows.at(i));
            install.setItem(row);
            withValue = withValue || !row.InsVal.isNull();
        }
        batch.commit();
    }
    // InstallPresent is set only when defaults were loaded and at least one row ends up holding a
    // value.
    if (Program.LoadDefaults && withValue)
        Program.InstallPresent = true;
    // LoadDefaults applies to this one load only.
    Program.LoadDefaults = false;
    Program.TemplateLoaded = true;
    // Skipped defaults are reported only after the rows have been written.
    reportSkippedDefaults(Program.IMTemplate, skipped);
}

QList<InstallRow> usableTemplateRows(const QString& name, QStringList& skipped)
{
    QList<InstallRow> rows;
    try {
        Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
        ModelTables templates(defaults);
        if (const QString problem = templates.templateProblem(name); !problem.isEmpty())
            throw TemplateError(name, problem);
        rows = templates.templateRows(name);
    } catch (const TemplateError&) {
        throw;
    } catch (const DbError& error) {
        // Thrown on as a template that cannot be applied: each caller tells it.
        throw TemplateError(name, error);
    }
    // Each default failing isItemValue is listed as, for example, item 5 ("abc"), then nulled so
    // that withTemplate keeps the row's earlier default.
    for (InstallRow& row : rows) {
        if (isItemValue(row.InsDefault))
            continue;
        skipped << QStringLiteral("item %1 (%2)").arg(row.MenuNum).arg(shownValue(row.InsDefault));
        row.InsDefault = QVariant();
    }
    return rows;
}

void reportSkippedDefaults(const QString& name, const QStringList& skipped)
{
    if (skipped.isEmpty())
        return;
    msgBox(QStringLiteral("The Installer Menu template \"%1\" in the data file %2 gives defaults that are not "
                          "numbers from 0 to 255: %3. These defaults were skipped: each of these items keeps the "
                          "default it had before, if it had one; an item without a default keeps its value when "
                          "the defaults are loaded.")
               .arg(name, QDir::toNativeSeparators(Program.DefaultsDBPath), skipped.join(QStringLiteral(", "))),
           MsgButtons::Ok, MsgIcon::Exclamation, TemplateTitle);
}

// `chassis` is passed by reference and may be rewritten. The version comes from the first listed
// row; without rows, chassis 47 or 48 becomes 42 with version 11 or 12 (48 gives 12).
int Get_NVRAM_Version(int& chassis)
{
    QList<ChassisRow> rows;
    try {
        Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
        rows = ModelTables(defaults).chassisRows(chassis);
    } catch (const DbError& error) {
        // Thrown on as a lookup that failed: each caller tells it.
        throw ModelLookupError(QStringLiteral("The NVRAM version of chassis %1").arg(chassis), error);
    }
    if (!rows.isEmpty())
        return rows.first().VerHVMNVRAM;
    if (chassis == 47) {
        chassis = 42;
        return 11;
    }
    if (chassis == 48) {
        chassis = 42;
        return 12;
    }
    // 255 is the version that findModel matches only against rows stored at 255.
    return 255;
}

} // namespace qzv
