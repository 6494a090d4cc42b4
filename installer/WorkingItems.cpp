/*
 * Opens the working database at Program.WorkDBPath anew for each call and reaches table Install
 * through an InstallTable over it. Nothing is kept between calls, and showDbError only passes a
 * caught failure to the store-failure box.
 */
#include "installer/WorkingItems.h"

#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"

namespace qzv::installer {

QList<InstallRow> readInstallRows()
{
    Database work(Program.WorkDBPath);
    return InstallTable(work).rows();
}

QList<InstallRow> valuesFromDefaults()
{
    Database work(Program.WorkDBPath);
    InstallTable install(work);
    install.valuesFromDefaults();
    return install.rows();
}

std::optional<InstallRow> readInstallRow(int menuNum)
{
    Database work(Program.WorkDBPath);
    return InstallTable(work).row(menuNum);
}

bool storeInsVal(int menuNum, int value)
{
    Database work(Program.WorkDBPath);
    return InstallTable(work).storeValue(menuNum, value);
}

void showDbError(const DbError& error) { showStoreFailure(error); }

} // namespace qzv::installer
