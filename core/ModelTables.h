#pragma once
// The model tables of the reference database defaults.mdb: Chassis_List, the
// known models, and the installer-menu template tables that its rows name
// (IMTemplate), one row per installer item with the fields of table Install.
// The one place that reads and writes them; it works on the connection it is
// given. Every call throws DbError; a row that cannot be read is an error.

#include "core/InstallTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace qzv {

struct ChassisRow {
    int ChassisNum = 0;
    int VerHVMNVRAM = 0;   // 255 stands for every version of the chassis
    QString ModelText;
    QString IMTemplate;
    QVariant InDefaultList;
    QVariant Region;
};

class ModelTables {
public:
    // The fields of Chassis_List, and those of every template table.
    static const QStringList ChassisFields;
    static const QStringList TemplateFields;

    explicit ModelTables(Database& defaults) : db_(defaults) {}

    // The rows of a chassis in the order of index Chassis.
    QList<ChassisRow> chassisRows(int chassis);
    // The first row of exactly this chassis and version (index Model).
    std::optional<ChassisRow> model(int chassis, int version);
    // Every row in the reverse order of index Model.
    QList<ChassisRow> newestModelsFirst();

    // Template tables: a name comes from data, so it is only ever a quoted
    // name, and reading or clearing a table that does not exist throws.
    // Why the template cannot be applied to Install rows in MenuNum order, in
    // words, or "" when it can: no such table, a field missing, anything but
    // exactly one row per item 1 to LastInstallItem (a row without an item
    // number in that range, an item twice, an item missing), a flag Iactive
    // that is not one (itemFieldFault).
    QString templateProblem(const QString& name);
    // The template's rows handed over one by one in MenuNum order, with
    // MenuNum, InsDefault, Iactive, Caption, OptDisable and OptCaption.
    void eachTemplateRow(const QString& name, const std::function<void(const InstallRow&)>& take);
    QList<InstallRow> templateRows(const QString& name);
    void clearTemplate(const QString& name);
    // Adds a row of the item's MenuNum, InsDefault and Iactive; the texts stay empty.
    void insertTemplateRow(const QString& name, const InstallRow& item);

private:
    QList<ChassisRow> chassisRows(const QString& where, const QString& order, const QVariantList& binds);
    void requireTemplate(const QString& name);

    Database& db_;
};

// The template maker's writes: the template table named IMTemplate is
// emptied, then holds one row per working Install item in MenuNum order, the
// item's value as its default and its flag as it is; all of it or nothing.
// False, changing nothing, when there is no such table; a failure throws
// DbError and leaves the table as it was.
bool storeInstallAsTemplate();

} // namespace qzv
