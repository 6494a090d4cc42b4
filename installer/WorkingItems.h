#pragma once
// The installer window's reads and writes of the working document's items,
// each on the working database of its own (the rows: core/InstallTable).

#include "core/InstallTable.h"

#include <QList>

#include <optional>

namespace qzv::installer {

// Every row in ascending MenuNum order. Passes database failures on as DbError.
QList<InstallRow> readInstallRows();
// Every item's default first becomes its value; then the rows as readInstallRows.
QList<InstallRow> valuesFromDefaults();

// The item's row, or nothing when the document has none.
std::optional<InstallRow> readInstallRow(int menuNum);

// Stores the value in the item's row; false when the document has no row for it.
bool storeInsVal(int menuNum, int value);

// A failure of the working database in a box: the store's own text, without the statement.
void showDbError(const DbError& error);

} // namespace qzv::installer
