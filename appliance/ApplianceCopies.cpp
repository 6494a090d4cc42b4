#include "appliance/ApplianceCopies.h"

#include "appliance/RXQList.h"
#include "channelmap/ChannelRecords.h"
#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Initial.h"
#include "core/InstallTable.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "installer/InstallerLayout.h"

namespace qzv {
namespace {

RXQRow emptyRow(int chassis, int version, int page)
{
    RXQRow row;
    row.ChassisID = chassis;
    row.HVMNVRAMVer = version;
    row.page = page;
    return row;
}

} // namespace

QList<RXQRow> channelMapPageRows()
{
    QList<RXQRow> rows;
    if (Program.ChannelCount <= 0)
        return rows;
    const int last = Calc_Pages(Program.ChannelCount);
    int i = 0;
    for (int p = 0; p <= last; ++p) {
        RXQRow row = emptyRow(MapChassis, MapVersion, p);
        for (int k = 0; k < PageBytes; ++k) {
            if (k < Program.ImageBytes)
                row.Data[static_cast<std::size_t>(k)] = Program.PageImage[static_cast<std::size_t>(i + k)].value_or(0);
            else
                row.Data[static_cast<std::size_t>(k)] = 255;
        }
        i += PageBytes;
        Program.ImageBytes -= std::min(Program.ImageBytes, PageBytes);
        rows.append(row);
    }
    return rows;
}

RXQRow channelMapSummaryRow()
{
    RXQRow row = emptyRow(MapChassis, MapVersion, SummaryPage);
    row.Data.fill(255);
    row.Data[SummaryCountByte] = Program.ChannelCount;
    return row;
}

void Channel_Map_To_RXQ() { insertRXQRows(channelMapPageRows()); }

void Add_Channel_Map_Summary() { insertRXQRows({channelMapSummaryRow()}); }

bool copyChannelMapToList()
{
    try {
        // The count of the rows themselves, as the map Write takes it.
        Database work(Program.WorkDBPath);
        Program.ChannelCount = ChannelTable(work).count();
    } catch (const DbError& error) {
        reportChannelMapStoreFailure(error);
        return false;
    }
    if (Program.ChannelCount == 0
        && msgBox(QStringLiteral("There are No Entries in the Channel Map. Continue?"), MsgButtons::OkCancel,
                  MsgIcon::None, QStringLiteral("No Mapped Channels"))
               != MsgAnswer::Ok)
        return false;
    // The image first: a map that cannot be encoded leaves the list's map in place.
    if (Program.ChannelCount > 0 && !Channel_Map_Out())
        return false;
    QList<RXQRow> rows = channelMapPageRows();
    rows.append(channelMapSummaryRow());
    try {
        replaceProfile(MapKey, rows);
    } catch (const DbError&) {
        return false;
    }
    return true;
}

bool RXQ_To_Channel_Map()
{
    std::optional<RXQRow> summary;
    QList<RXQRow> rows;
    try {
        rows = readProfileRows(MapKey);
    } catch (const DbError&) {
        return false;
    }
    for (const RXQRow& row : rows)
        if (row.page == SummaryPage)
            summary = row;
    if (!summary)
        return false;
    const int count = summary->Data[SummaryCountByte].value_or(0);
    if (count == 0) {
        msgBox(QStringLiteral("Operation Not Permitted."), MsgButtons::Ok, MsgIcon::Exclamation,
               QStringLiteral("Empty Channel Map"));
        return false;
    }
    // More records than the card holds would run past the image into the installer pages.
    if (count > MaxChannels) {
        msgBox(QStringLiteral("The Channel Map in the RXQ Configuration list holds %1 channels; a QZV card holds "
                              "at most %2. The current Channel Map was not changed.")
                   .arg(count)
                   .arg(MaxChannels),
               MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Invalid Channel Map"));
        return false;
    }
    const int last = Calc_Pages(count);
    std::array<std::optional<int>, PageBytes * (LastChannelPage + 1)> image{};
    for (int p = 0; p <= last; ++p) {
        const auto page = std::find_if(rows.begin(), rows.end(), [p](const RXQRow& row) { return row.page == p; });
        if (page == rows.end())
            return false;
        for (int k = 0; k < PageBytes; ++k)
            image[static_cast<std::size_t>(PageBytes * p + k)] = page->Data[static_cast<std::size_t>(k)];
    }
    for (int i = 0; i < PageBytes * (last + 1); ++i) {
        const std::optional<int>& b = image[static_cast<std::size_t>(i)];
        Program.PageImage[static_cast<std::size_t>(i)] =
            b ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*b)) : std::nullopt;
    }
    Program.ChannelCount = count;
    return true;
}

bool copyInstallToList()
{
    const ProfileKey key{Program.ChassisID, Program.HVMNVRAMVer, InstallerFirstPage};
    QList<RXQRow> rows;
    for (int p = 0; p < InstallerPositionalLayout::PageCount; ++p)
        rows.append(emptyRow(key.chassis, key.version, InstallerFirstPage + p));
    const auto setByte = [&rows](int offset, const std::optional<int>& value) {
        const int page = InstallerPositionalLayout::pageOf(offset);
        const int byte = InstallerPositionalLayout::byteOf(offset);
        rows[page - InstallerFirstPage].Data[static_cast<std::size_t>(byte)] = value;
    };
    try {
        setByte(0, Program.MenuItemZero);
        Database work(Program.WorkDBPath, Database::Access::ReadOnly);
        InstallTable install(work);
        // The appliance would send an item without a value as 0.
        if (const std::vector<int> missing = install.itemsWithoutValue(InstallTable::Sent::Every); !missing.empty()) {
            msgBox(QStringLiteral("These Installer Menu items have no value: %1. The RXQ Configuration list was not "
                                  "changed.\r\n")
                           .arg(itemNumbers(missing)) +
                       missingValuesAdvice(install.itemsWithoutEditor(missing), QStringLiteral("copy it again")),
                   MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Error: Installer Menu Configuration"));
            return false;
        }
        const QList<InstallRow> items = install.rows().mid(0, LastInstallItem);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QVariant& value = items.at(i).InsVal;
            setByte(int(i + 1), value.isNull() ? std::nullopt : std::optional<int>(value.toInt()));
        }
    } catch (const DbError&) {
        return false;
    }
    try {
        replaceProfile(key, rows);
    } catch (const DbError&) {
        return false;
    }
    return true;
}

bool lookUpUsableModel(int chassis, int version)
{
    try {
        takeModel(chassis, version);
    } catch (const TemplateError& refusal) {
        reportTemplateProblem(refusal);
        return false;
    }
    return true;
}

bool copyListToInstall(int chassis, int version)
{
    QList<RXQRow> rows;
    try {
        rows = readProfileRows({chassis, version, InstallerFirstPage});
    } catch (const DbError&) {
        return false;
    }
    if (rows.size() != InstallerPositionalLayout::PageCount)
        return false;
    if (!lookUpUsableModel(chassis, version))
        return false;
    Reset_Install();
    try {
        Load_IM_Template();
        const auto byteAt = [&rows](int offset) {
            const int page = InstallerPositionalLayout::pageOf(offset);
        const int byte = InstallerPositionalLayout::byteOf(offset);
            return rows.at(page - InstallerFirstPage).Data[static_cast<std::size_t>(byte)];
        };
        Program.MenuItemZero = byteAt(0).value_or(0);
        Database work(Program.WorkDBPath);
        InstallTable install(work);
        const QList<InstallRow> items = install.rows().mid(0, LastInstallItem);
        AllOrNone transaction(work);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const InstallRow& item = items.at(i);
            const std::optional<int> stored = byteAt(int(i + 1));
            const QVariant value = item.active() ? (stored ? QVariant(*stored) : QVariant()) : item.InsDefault;
            install.setValue(item.rowid, value);
            if (!value.isNull())
                Program.InstallPresent = true;
        }
        transaction.commit();
    } catch (const DbError&) {
        return false;
    }
    return true;
}

} // namespace qzv
