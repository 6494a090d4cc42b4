#include "core/Reset.h"

#include "core/AuxLabelTables.h"
#include "core/CardPages.h"
#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/InstallTable.h"
#include "core/MainView.h"
#include "core/ModelTables.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/TVSetupTable.h"

#include <algorithm>

namespace qzv {
namespace {

// A reset of one of the tables that empty.mdb holds pristine: rows paired by
// position in natural order. Throws at the first working row without a
// counterpart, leaving the rows before it reset.
template <typename Table>
void resetFromEmpty()
{
    Database work(Program.WorkDBPath);
    Database empty(Program.EmptyDBPath);
    Table(work).resetFrom(empty);
}

} // namespace

bool Reset_All()
{
    // Not one of the silent resets below may pass for an empty document there.
    if (programFolderMoved()) {
        showProgramFolderMoved();
        return false;
    }
    Program.RMLFileTitle.clear();
    Program.SelLogical = QStringLiteral("0");
    Program.IMTemplate.clear();
    Program.ModelDesc = QString();
    Program.ChannelCount = 0;
    Program.CardChassisID = 0;
    Program.ChassisID = 0;
    Program.HVMNVRAMVer = 255;
    Program.MenuItemZero = 0;
    Program.Saved = true;
    Program.Edits.opened();
    mainView().stopTimer2();
    Program.TemplateLoaded = false;
    Reset_Channel_Map();
    Reset_Install();
    Reset_TV_Setup();
    return true;
}

void Reset_Channel_Map()
{
    try {
        Database work(Program.WorkDBPath);
        ChannelTable(work).clear();
        mainView().setPrintEnabled(false);
        mainView().setWriteEnabled(false);
        Program.MapPresent = false;
        // Whatever replaces the emptied map, the user's edits of it are gone.
        Program.Edits.emptied(DocumentHalf::ChannelMap);
    } catch (const DbError&) {
        // Silent: the rows and MapPresent stay. A store after it fails on the same file and tells; File > New lists them.
    }
}

void Reset_Install()
{
    try {
        resetInstallItems();
    } catch (const DbError&) {
        // Silent: the values stay. The template load after it in a Read or an Open tells; File > New does not.
    }
}

void resetInstallItems()
{
    resetFromEmpty<InstallTable>();
    Program.InstallPresent = false;
    Program.Edits.emptied(DocumentHalf::Installer);
}

void Reset_TV_Setup()
{
    try {
        resetFromEmpty<TVSetupTable>();
    } catch (const DbError&) {
        // Silent: the TV settings stay, which no window shows; an Open's store after it tells.
    }
}

void Reset_Aux_Labels()
{
    try {
        resetFromEmpty<AuxLabelTables>();
    } catch (const DbError&) {
        // Silent: the labels stay, which no window shows; an Open's store after it tells.
    }
}

void Clear_Template()
{
    Database defaults(Program.DefaultsDBPath);
    ModelTables(defaults).clearTemplate(Program.IMTemplate);
}

void Clear_Report()
{
    Database report(Program.ReportDBPath);
    ChannelTable(report).clear();
}

QList<QVariantList> installItems()
{
    // Qt's Null of a type may equal that type's zero: Null compares as nothing but Null.
    const auto stored = [](const QVariant& value) { return value.isNull() ? QVariant() : value; };
    Database work(Program.WorkDBPath, Database::Access::ReadOnly);
    QList<QVariantList> items;
    InstallTable(work).eachRow([&](const InstallRow& row) {
        items.append({row.rowid, stored(row.InsVal), stored(row.InsDefault), stored(row.Iactive), stored(row.Caption),
                      stored(row.OptDisable), stored(row.OptCaption)});
    });
    return items;
}

bool installItemsAre(const QList<QVariantList>& items)
{
    try {
        return installItems() == items;
    } catch (const DbError&) {
        // Unknown, so changed: the caller's box then says values may be missing.
        return false;
    }
}

void recountInstallPresent()
{
    try {
        Database work(Program.WorkDBPath, Database::Access::ReadOnly);
        const QList<InstallRow> items = InstallTable(work).rows().mid(0, LastInstallItem);
        Program.InstallPresent =
            std::any_of(items.cbegin(), items.cend(), [](const InstallRow& item) { return !item.InsVal.isNull(); });
    } catch (const DbError&) {
        // Silent: kept as it was, beside the caller's box of the failure that led here.
    }
}

QString emptiedValuesNote(Emptied emptied)
{
    if (emptied == Emptied::Some)
        return QStringLiteral("Some Installer Menu values had already been emptied: the document now holds model %1 "
                              "with those values missing.")
            .arg(Program.ModelDesc.toString());
    return QStringLiteral("The Installer Menu values had already been emptied: the document now holds model %1 "
                          "without installer values.")
        .arg(Program.ModelDesc.toString());
}

} // namespace qzv
