#pragma once
// Table Install of the working database: the installer items of the current
// document, one row per item number. Plain data access, no widgets.

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace qzv {
class DbError;
}

namespace qzv::installer {

struct InstallRow {
    int MenuNum = 0;
    QVariant InsVal;       // Null while the item has no value
    QVariant InsDefault;
    bool Iactive = false;  // True only for a non-zero flag
    bool IactiveNull = false;
    QVariant Caption;
    QVariant BoxName;
    QVariant OptCaption;
    QVariant OptDisable;

    // Only a flag that equals False makes an item inactive; Null counts as active.
    bool inactive() const { return !Iactive && !IactiveNull; }

    // Empty for Null.
    QString text(const QVariant& field) const { return field.isNull() ? QString() : field.toString(); }
};

// Every row in ascending MenuNum order. With copyDefaults, every row's
// InsDefault first becomes its InsVal. Passes database failures on as DbError.
QList<InstallRow> readInstallRows(bool copyDefaults = false);

// The item's row, or nothing when the document has none.
std::optional<InstallRow> readInstallRow(int menuNum);

// Stores the value in the item's row; false when the document has no row for it.
bool storeInsVal(int menuNum, int value);

// A failure of the working database in a box: the store's own text, without the statement.
void showDbError(const DbError& error);

} // namespace qzv::installer
