#include "core/Reset.h"

#include "core/AuxLabelTables.h"
#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/InstallTable.h"
#include "core/MainView.h"
#include "core/ModelTables.h"
#include "core/ProgramState.h"
#include "core/TVSetupTable.h"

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

void Reset_All()
{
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
    mainView().stopTimer2();
    Program.TemplateLoaded = false;
    Reset_Channel_Map();
    Reset_Install();
    Reset_TV_Setup();
}

void Reset_Channel_Map()
{
    try {
        Database work(Program.WorkDBPath);
        ChannelTable(work).clear();
        mainView().setPrintEnabled(false);
        mainView().setWriteEnabled(false);
        Program.MapPresent = false;
    } catch (const DbError&) {
        // Ends silently; the steps after the failure are skipped.
    }
}

void Reset_Install()
{
    try {
        resetInstallItems();
    } catch (const DbError&) {
    }
}

void resetInstallItems()
{
    resetFromEmpty<InstallTable>();
    Program.InstallPresent = false;
}

void Reset_TV_Setup()
{
    try {
        resetFromEmpty<TVSetupTable>();
    } catch (const DbError&) {
    }
}

void Reset_Aux_Labels()
{
    try {
        resetFromEmpty<AuxLabelTables>();
    } catch (const DbError&) {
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

} // namespace qzv
