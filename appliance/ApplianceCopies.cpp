#include "appliance/ApplianceCopies.h"

#include "appliance/RXQList.h"
#include "channelmap/ChannelRecords.h"
#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Initial.h"
#include "core/InstallTable.h"
#include "core/ProgramFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "installer/InstallerLayout.h"

#include <QDir>

#include <algorithm>

namespace qzv {
namespace {

const QString ReplacementTitle = QStringLiteral("Error: Installer Menu Configuration");

RXQRow emptyRow(int chassis, int version, int page)
{
    RXQRow row;
    row.ChassisID = chassis;
    row.HVMNVRAMVer = version;
    row.page = page;
    return row;
}

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

// A failure once values changed: the document is unsaved, and its rows say
// whether an item still holds a value, not the step that failed. A program
// folder that has moved is told by its own box in place of `text`.
InstallReplacement valuesChangedAndFailed(const QString& text, bool folderMoved = false)
{
    Program.Saved = false;
    Program.Edits.edited(DocumentHalf::Installer);
    recountInstallPresent();
    if (folderMoved)
        showProgramFolderMoved();
    else
        msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, ReplacementTitle);
    return InstallReplacement::FailedAfterReset;
}

// A copy into the list that a data file, or a check of its rows, refused:
// the list holds only whole profiles, so it is as it was.
void reportListUnchanged(const QString& copied, const DbError& error)
{
    if (toldFolderMoved(error))
        return;
    const QString because =
        error.file().isEmpty() ? QString() : QStringLiteral(" because of ") + namedDatabaseFile(error.file());
    msgBox(QStringLiteral("%1 cannot be copied into the RXQ Configuration list%2: %3. The list was not changed.")
               .arg(copied, because, error.reason()),
           MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("RXQ Configuration List"));
}

const QString CopiedMap = QStringLiteral("The Channel Map");
const QString CopiedValues = QStringLiteral("The Installer Menu values");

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
        // Its box names the working database and why.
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
    } catch (const DbError& error) {
        // Its box says the list was not changed.
        reportListUnchanged(CopiedMap, error);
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
    } catch (const DbError& error) {
        // Told by its box; read before anything changes, so the map stays as it was, and so does the window.
        reportListUnread(error, ListShownAsLastRead);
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
        replaceProfile(key, rows);
    } catch (const DbError& error) {
        // Its box says the list was not changed.
        reportListUnchanged(CopiedValues, error);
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

InstallReplacement takeModelAndResetInstall(int chassis, int version, const QString& notDone)
{
    const ProgramState before = Program;
    if (!lookUpUsableModel(chassis, version))
        return InstallReplacement::Unchanged;
    std::optional<QList<QVariantList>> items;
    try {
        // Rows that cannot be read cannot be reset either: then nothing has changed.
        items = installItems();
        resetInstallItems();
        return InstallReplacement::Done;
    } catch (const DbError& error) {
        // The file that failed, which may be either; a failure of no file is the two files not matching.
        // The folder is looked at as each file opens, before the reset changes anything.
        if (toldFolderMoved(error)) {
            putModelBack(before);
            return InstallReplacement::Unchanged;
        }
        const QString failure =
            (error.file().isEmpty()
                 ? QStringLiteral("The Installer Menu values in the working database %1 cannot be reset from the data "
                                  "file %2: %3.")
                       .arg(nativePath(Program.WorkDBPath), nativePath(Program.EmptyDBPath), error.reason())
                 : QStringLiteral("The Installer Menu values cannot be reset because of %1: %2.")
                       .arg(namedDatabaseFile(error.file()), error.reason())) +
            QStringLiteral("\r\n") + notDone;
        if (!items || installItemsAre(*items)) {
            // Only the model variables had changed: put back as takeModel does on a refusal,
            // the document is as it was.
            putModelBack(before);
            msgBox(failure + QStringLiteral(" Nothing was changed."), MsgButtons::Ok, MsgIcon::Exclamation,
                   ReplacementTitle);
            return InstallReplacement::Unchanged;
        }
        return valuesChangedAndFailed(failure + QLatin1Char(' ') + emptiedValuesNote(Emptied::Some));
    }
}

InstallReplacement failedAfterReset(const QString& cause)
{
    return valuesChangedAndFailed(cause + QStringLiteral("\r\n") + emptiedValuesNote(Emptied::All));
}

InstallReplacement failedAfterReset(const QString& cause, const DbError& error)
{
    if (error.isFolderMoved())
        return valuesChangedAndFailed({}, true);
    return failedAfterReset(cause);
}

QString templateFailure(const DbError& error)
{
    // A refused template says so in a sentence of its own.
    if (dynamic_cast<const TemplateError*>(&error))
        return error.description();
    return QStringLiteral("The Installer Menu template \"%1\" cannot be applied to the working database %2: %3.")
        .arg(Program.IMTemplate, nativePath(Program.WorkDBPath), error.reason());
}

InstallReplacement copyListToInstall(int chassis, int version)
{
    QList<RXQRow> rows;
    try {
        rows = readProfileRows({chassis, version, InstallerFirstPage});
    } catch (const DbError& error) {
        // Told by its box; read before anything changes, so nothing has, and so the window shows it.
        reportListUnread(error, ListShownAsLastRead);
        return InstallReplacement::Unchanged;
    }
    if (rows.size() != InstallerPositionalLayout::PageCount)
        return InstallReplacement::Unchanged;
    const QString profile =
        QStringLiteral("The Installer Menu values of %1-%2 in the RXQ Configuration list").arg(chassis).arg(version);
    const QString notDone = profile + QStringLiteral(" were not copied.");
    if (const InstallReplacement reset = takeModelAndResetInstall(chassis, version, notDone);
        reset != InstallReplacement::Done)
        return reset;
    try {
        Load_IM_Template();
    } catch (const DbError& error) {
        // Its box says the values were emptied.
        return failedAfterReset(templateFailure(error), error);
    }
    const auto byteAt = [&rows](int offset) {
        const int page = InstallerPositionalLayout::pageOf(offset);
        const int byte = InstallerPositionalLayout::byteOf(offset);
        return rows.at(page - InstallerFirstPage).Data[static_cast<std::size_t>(byte)];
    };
    bool present = false;
    try {
        Database work(Program.WorkDBPath);
        InstallTable install(work);
        const QList<InstallRow> items = install.rows().mid(0, LastInstallItem);
        AllOrNone transaction(work);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const InstallRow& item = items.at(i);
            const std::optional<int> stored = byteAt(int(i + 1));
            const QVariant value = item.active() ? (stored ? QVariant(*stored) : QVariant()) : item.InsDefault;
            install.setValue(item.rowid, value);
            present = present || !value.isNull();
        }
        transaction.commit();
    } catch (const DbError& error) {
        // Its box says the values were emptied.
        return failedAfterReset(QStringLiteral("%1 cannot be written into the working database %2: %3.")
                                    .arg(profile, nativePath(Program.WorkDBPath), error.reason()),
                                error);
    }
    // Only once the values are in: a write rolled back leaves them emptied.
    Program.MenuItemZero = byteAt(0).value_or(0);
    if (present)
        Program.InstallPresent = true;
    return InstallReplacement::Done;
}

} // namespace qzv
