#include "appliance/RXQList.h"

#include "core/ChannelRow.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Initial.h"
#include "core/InstallTable.h"
#include "core/ModelTables.h"
#include "core/ProgramFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "installer/InstallerLayout.h"

#include <QHash>

namespace qzv {
namespace {

const QString UnknownModel = QStringLiteral("Unknown Model");
const QString ListTitle = QStringLiteral("RXQ Configuration List");

// Why the staging table failed, as every box of the list says it.
QString becauseOfListFile(const DbError& error)
{
    return QStringLiteral("because of %1: %2").arg(namedDatabaseFile(Program.RXQDBPath), error.reason());
}

// The 128 bytes of an installer profile from its rows; a missing row leaves its bytes empty.
std::array<std::optional<int>, InstallerPositionalLayout::Size> profileBytes(const QList<RXQRow>& rows)
{
    std::array<std::optional<int>, InstallerPositionalLayout::Size> bytes{};
    for (int n = 0; n < InstallerPositionalLayout::Size; ++n) {
        const int page = InstallerPositionalLayout::pageOf(n);
        const int byte = InstallerPositionalLayout::byteOf(n);
        for (const RXQRow& row : rows)
            if (row.page == page)
                bytes[static_cast<std::size_t>(n)] = row.Data[static_cast<std::size_t>(byte)];
    }
    return bytes;
}

QString installerText(const std::optional<int>& count, const QString& model)
{
    if (!count)
        return QStringLiteral("IM ") + model;
    if (*count == 0)
        return QStringLiteral("IM (Items Default) ") + model;
    return QStringLiteral("IM (%1 %2) ").arg(*count).arg(*count == 1 ? QStringLiteral("Item Mod")
                                                                    : QStringLiteral("Items Mod"))
           + model;
}

// A template that cannot serve the list, as the user is told.
QString problemText(const DbError& error) { return error.description() + QStringLiteral(" Nothing was changed."); }

// What the list builder needs of one template, read once per build.
struct ListTemplate {
    QList<InstallRow> items;
    QStringList skipped;
    QString problem;
};

ListTemplate listTemplate(const QString& templateName)
{
    ListTemplate t;
    try {
        t.items = readTemplate(templateName, &t.skipped);
    } catch (const DbError& error) {
        // Told once per list, by the box of the template's problem; thrown on for a program folder that has moved,
        // which ends the list.
        if (error.isFolderMoved())
            throw;
        t.problem = problemText(error);
    }
    return t;
}

} // namespace

ListModel listModel(int chassis, int version)
{
    std::optional<ChassisRow> model;
    try {
        Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
        model = ModelTables(defaults).model(chassis, version);
    } catch (const DbError& error) {
        // Thrown on as a lookup that failed: the list build tells it.
        throw ModelLookupError(QStringLiteral("The model %1-%2").arg(chassis).arg(version), error);
    }
    if (model)
        return {model->ModelText, model->IMTemplate};
    return {UnknownModel, QStringLiteral("Default")};
}

QList<InstallRow> readTemplate(const QString& templateName, QStringList* skipped)
{
    QStringList skippedHere;
    // One row per item, or the template is refused.
    const QList<InstallRow> items = usableTemplateRows(templateName, skippedHere);
    if (skipped)
        *skipped = skippedHere;
    return items;
}

QString templateProblem(const QString& templateName)
{
    try {
        readTemplate(templateName);
        return {};
    } catch (const DbError& error) {
        // Told by the caller, which shows the sentence.
        return problemText(error);
    }
}

void reportTemplateProblem(const QString& problem)
{
    msgBox(problem, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Installer Menu Template"));
}

void reportTemplateProblem(const DbError& refusal)
{
    if (!toldFolderMoved(refusal))
        reportTemplateProblem(problemText(refusal));
}

// Two counts on purpose, with one rule for a single item (differsFromDefault):
// the label's (countModifiedInstallItems) walks the document's own rows, the
// list's walks a stored profile, whose bytes carry no flags and may be empty,
// against its template's flags. So here the gates of items 121 and 122 open
// only on an active item 119 (and 122 only after an active 121 below 128),
// where the label's stay open until a row closes them.
int countProfileModified(const std::array<std::optional<int>, 128>& bytes, const QList<InstallRow>& items)
{
    enum class Gate { None, AuxStart, ChannelStart, DataOff, DataOn, WakeOn };
    // Every comparison with an empty byte is false.
    const auto is = [](const std::optional<int>& b, int v) { return b && *b == v; };
    Gate gate = Gate::None;
    int count = 0;
    for (int k = 1; k < InstallerPositionalLayout::Size && k <= items.size(); ++k) {
        const InstallRow& item = items.at(k - 1);
        if (!item.active())
            continue;
        const std::optional<int>& b = bytes[static_cast<std::size_t>(k)];
        const bool changed = differsFromDefault(b ? QVariant(*b) : QVariant(), item.InsDefault);
        bool counts = changed;
        switch (k) {
        case 4: gate = is(b, 0) ? Gate::AuxStart : is(b, 255) ? Gate::None : Gate::ChannelStart; break;
        case 46: counts = gate == Gate::AuxStart && changed; break;
        case 98: {
            const std::optional<int>& dataChannel = bytes[119];
            counts = dataChannel && *dataChannel != 0 && changed;
            break;
        }
        case 104: counts = gate == Gate::ChannelStart && changed; break;
        case 119: gate = is(b, 0) ? Gate::DataOff : Gate::DataOn; break;
        case 121:
            counts = gate == Gate::DataOn && changed;
            if (gate == Gate::DataOn && b && *b < 128)
                gate = Gate::WakeOn;
            break;
        case 122: counts = gate == Gate::WakeOn && changed; break;
        default: break;
        }
        count += counts ? 1 : 0;
    }
    return count;
}

QStringList longestListTexts()
{
    QStringList models{UnknownModel};
    try {
        Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
        for (const ChassisRow& model : ModelTables(defaults).newestModelsFirst())
            models << model.ModelText;
    } catch (const DbError&) {
        // Silent: only the window's width; a model that cannot be looked up is listed by its shorter number.
    }
    QStringList texts{QStringLiteral("%1 Mapped Channels").arg(MaxChannels)};
    for (const QString& model : models)
        texts << installerText(LastInstallItem, model) << QStringLiteral("TV") + model;
    return texts;
}

QList<RXQListItem> buildRXQList()
{
    const QList<RXQRow> rows = readRXQRows();
    QList<RXQListItem> items;
    QHash<QString, ListTemplate> templates;   // by name, each reported once
    bool hasMap = false;
    // The first lookup that failed, told once; no other follows, as each would wait on the same data file.
    QString lookupFailure;
    const auto modelOf = [&lookupFailure](const RXQRow& row) -> std::optional<ListModel> {
        if (!lookupFailure.isEmpty())
            return std::nullopt;
        try {
            return listModel(row.ChassisID, row.HVMNVRAMVer);
        } catch (const ModelLookupError& error) {
            // Told once the list is built; the entry names its model by number. A program folder that has moved
            // ends the list.
            if (error.isFolderMoved())
                throw;
            lookupFailure = error.description();
            return std::nullopt;
        }
    };
    const auto modelNumber = [](const RXQRow& row) {
        return QStringLiteral("%1-%2").arg(row.ChassisID).arg(row.HVMNVRAMVer);
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const RXQRow& row = rows.at(i);
        const ProfileKey key{row.ChassisID, row.HVMNVRAMVer, row.page};
        if (row.page == SummaryPage) {
            items.append({key.text(), QStringLiteral("%1 Mapped Channels")
                                          .arg(row.Data[SummaryCountByte].value_or(0))});
            hasMap = hasMap || (row.ChassisID == MapChassis && row.HVMNVRAMVer == MapVersion);
        } else if (row.page == InstallerFirstPage) {
            // Only the rows of this profile's own key, never the next profile's.
            QList<RXQRow> profile;
            for (qsizetype j = i; j < rows.size(); ++j) {
                const RXQRow& next = rows.at(j);
                if (next.ChassisID != row.ChassisID || next.HVMNVRAMVer != row.HVMNVRAMVer
                    || next.page >= InstallerFirstPage + InstallerPositionalLayout::PageCount)
                    break;
                profile.append(next);
            }
            // A model that cannot be looked up has no template to count against.
            const std::optional<ListModel> model = modelOf(row);
            std::optional<int> count;
            if (model) {
                auto found = templates.find(model->templateName);
                if (found == templates.end())
                    found = templates.insert(model->templateName, listTemplate(model->templateName));
                if (found->problem.isEmpty())
                    count = countProfileModified(profileBytes(profile), found->items);
            }
            items.append({key.text(), installerText(count, model ? model->text : modelNumber(row))});
        } else if (row.page == TVFirstPage) {
            const std::optional<ListModel> model = modelOf(row);
            items.append({key.text(), model ? QStringLiteral("TV") + model->text
                                            : QStringLiteral("TV ") + modelNumber(row)});
        }
    }
    Program.RXQListHasMap = hasMap;
    if (!lookupFailure.isEmpty())
        msgBox(lookupFailure + QStringLiteral(" The RXQ Configuration list shows its models by their numbers."),
               MsgButtons::Ok, MsgIcon::Exclamation, ListTitle);
    for (auto t = templates.cbegin(); t != templates.cend(); ++t) {
        if (!t->problem.isEmpty())
            reportTemplateProblem(t->problem);
        else
            reportSkippedDefaults(t.key(), t->skipped);
    }
    return items;
}

void reportListUnread(const DbError& error, const QString& shown)
{
    if (toldFolderMoved(error))
        return;
    QString text = QStringLiteral("The RXQ Configuration list cannot be read ") + becauseOfListFile(error) +
                   QLatin1Char('.');
    if (!shown.isEmpty())
        text += QLatin1Char(' ') + shown;
    msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, ListTitle);
}

QString listKeptText(const QString& attempt, const DbError& error)
{
    return attempt + QLatin1Char(' ') + becauseOfListFile(error) + QStringLiteral(". The list is kept as it was.");
}

void reportListKept(const QString& attempt, const DbError& error)
{
    if (toldFolderMoved(error))
        return;
    msgBox(listKeptText(attempt, error), MsgButtons::Ok, MsgIcon::Exclamation, ListTitle);
}

int countModifiedInstallItems()
{
    enum class Gate { None, AuxStart, ChannelStart, DataOff, WakeOff };
    Database work(Program.WorkDBPath, Database::Access::ReadOnly);
    InstallTable install(work);
    const std::optional<InstallRow> dataChannel = install.row(119);
    const bool dataChannelOn = dataChannel && !dataChannel->InsVal.isNull() && dataChannel->InsVal.toInt() != 0;

    Gate gate = Gate::None;
    int count = 0;
    for (const InstallRow& row : install.rows()) {
        if (!row.active() || row.InsVal.isNull())
            continue;
        const int value = row.InsVal.toInt();
        const bool changed = row.differsFromDefault();
        bool counts = changed;
        switch (row.MenuNum) {
        case 4: gate = value == 0 ? Gate::AuxStart : value == 255 ? Gate::None : Gate::ChannelStart; break;
        case 46: counts = gate == Gate::AuxStart && changed; break;
        case 98: counts = dataChannelOn && changed; break;
        case 104: counts = gate == Gate::ChannelStart && changed; break;
        case 119: gate = value == 0 ? Gate::DataOff : Gate::None; break;
        case 121:
            counts = gate != Gate::DataOff && changed;
            if (value >= 128 || gate == Gate::DataOff)
                gate = Gate::WakeOff;
            break;
        case 122: counts = gate != Gate::WakeOff && changed; break;
        default: break;
        }
        count += counts ? 1 : 0;
    }
    return count;
}

QString modifiedText(int count)
{
    if (count == 0)
        return QStringLiteral(" (Items Default)");
    return QStringLiteral(" (%1 %2)").arg(count).arg(count == 1 ? QStringLiteral("Item Mod") : QStringLiteral("Items Mod"));
}

} // namespace qzv
