#include "appliance/RXQList.h"

#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "installer/InstallerLayout.h"

#include <QHash>

namespace qzv {
namespace {

bool isTrue(const QVariant& flag) { return !flag.isNull() && flag.toInt() != 0; }

std::optional<int> valueOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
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

} // namespace

ListModel listModel(int chassis, int version)
{
    try {
        Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
        QSqlQuery q = defaults.exec(QStringLiteral("SELECT ModelText, IMTemplate FROM Chassis_List WHERE ChassisNum = ? "
                                                   "AND VerHVMNVRAM = ? ORDER BY ChassisNum, VerHVMNVRAM, rowid LIMIT 1"),
                                    {chassis, version});
        if (q.next())
            return {q.value(0).toString(), q.value(1).toString()};
    } catch (const DbError&) {
        // An unreadable reference database lists every model as unknown.
    }
    return {QStringLiteral("Unknown Model"), QStringLiteral("Default")};
}

QList<TemplateItem> readTemplate(const QString& templateName)
{
    Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
    // The name comes from data: only an existing table, and only as a quoted name.
    if (templateName.isEmpty() || !defaults.hasTable(templateName))
        throw DbError(QStringLiteral("No template table %1").arg(templateName));
    QSqlQuery q = defaults.exec(QStringLiteral("SELECT InsDefault, Iactive FROM %1 ORDER BY MenuNum, rowid LIMIT %2")
                                    .arg(quoteName(templateName))
                                    .arg(InstallerItems));
    QList<TemplateItem> items;
    while (q.next())
        items.append({valueOf(q.value(0)), isTrue(q.value(1))});
    if (items.size() < InstallerItems)
        throw DbError(QStringLiteral("Template %1 has %2 rows").arg(templateName).arg(items.size()));
    return items;
}

QString templateProblem(const QString& templateName)
{
    try {
        readTemplate(templateName);
        return {};
    } catch (const DbError&) {
        return QStringLiteral("The Installer Menu template \"%1\" is missing from the reference database or has "
                              "fewer than %2 items. Nothing was changed.")
            .arg(templateName)
            .arg(InstallerItems);
    }
}

void reportTemplateProblem(const QString& problem)
{
    msgBox(problem, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Installer Menu Template"));
}

int countProfileModified(const std::array<std::optional<int>, 128>& bytes, const QList<TemplateItem>& items)
{
    enum class Gate { None, AuxStart, ChannelStart, DataOff, DataOn, WakeOn };
    // Every comparison with an empty byte is false.
    const auto is = [](const std::optional<int>& b, int v) { return b && *b == v; };
    const auto differs = [](const std::optional<int>& b, const std::optional<int>& d) { return b && d && *b != *d; };
    Gate gate = Gate::None;
    int count = 0;
    for (int k = 1; k < InstallerPositionalLayout::Size && k <= items.size(); ++k) {
        const TemplateItem& item = items.at(k - 1);
        if (!item.Iactive)
            continue;
        const std::optional<int>& b = bytes[static_cast<std::size_t>(k)];
        const bool changed = differs(b, item.InsDefault);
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

QList<RXQListItem> buildRXQList()
{
    const QList<RXQRow> rows = readRXQRows();
    QList<RXQListItem> items;
    QHash<QString, QString> problems;   // template name -> problem, each reported once
    bool hasMap = false;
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
            const ListModel model = listModel(row.ChassisID, row.HVMNVRAMVer);
            std::optional<int> count;
            if (!problems.contains(model.templateName))
                problems.insert(model.templateName, templateProblem(model.templateName));
            if (problems.value(model.templateName).isEmpty())
                count = countProfileModified(profileBytes(profile), readTemplate(model.templateName));
            items.append({key.text(), installerText(count, model.text)});
        } else if (row.page == TVFirstPage) {
            items.append({key.text(), QStringLiteral("TV") + listModel(row.ChassisID, row.HVMNVRAMVer).text});
        }
    }
    Program.RXQListHasMap = hasMap;
    for (const QString& problem : std::as_const(problems))
        if (!problem.isEmpty())
            reportTemplateProblem(problem);
    return items;
}

int countModifiedInstallItems()
{
    enum class Gate { None, AuxStart, ChannelStart, DataOff, WakeOff };
    Database work(Program.WorkDBPath, Database::Access::ReadOnly);
    QSqlQuery dataChannel = work.exec(QStringLiteral("SELECT InsVal FROM Install WHERE MenuNum = 119 ORDER BY rowid LIMIT 1"));
    const std::optional<int> item119 = dataChannel.next() ? valueOf(dataChannel.value(0)) : std::nullopt;

    QSqlQuery q = work.exec(QStringLiteral("SELECT MenuNum, InsVal, InsDefault, Iactive FROM Install "
                                           "ORDER BY MenuNum, rowid"));
    Gate gate = Gate::None;
    int count = 0;
    while (q.next()) {
        if (!isTrue(q.value(3)))
            continue;
        const int item = q.value(0).toInt();
        const std::optional<int> value = valueOf(q.value(1));
        if (!value)
            continue;
        const std::optional<int> def = valueOf(q.value(2));
        const bool changed = def && static_cast<qint16>(*value) != static_cast<qint16>(*def);
        bool counts = changed;
        switch (item) {
        case 4: gate = *value == 0 ? Gate::AuxStart : *value == 255 ? Gate::None : Gate::ChannelStart; break;
        case 46: counts = gate == Gate::AuxStart && changed; break;
        case 98: counts = item119 && *item119 != 0 && changed; break;
        case 104: counts = gate == Gate::ChannelStart && changed; break;
        case 119: gate = *value == 0 ? Gate::DataOff : Gate::None; break;
        case 121:
            counts = gate != Gate::DataOff && changed;
            if (*value >= 128 || gate == Gate::DataOff)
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
