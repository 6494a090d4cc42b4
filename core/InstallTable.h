#pragma once
// Table Install of one database file (the working database, a document, the
// pristine empty.mdb): the installer items, one row per item number, walked
// in the order of its index MenuNum. The one place that reads and writes its
// rows; it works on the connection it is given. Every call throws DbError; a
// row that cannot be read is an error, never the end of the table. The rows
// of a model's template table have the same fields (see ModelTables).

#include "core/CardPages.h"
#include "core/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace qzv {

// Installer items are 16-bit integers: a value differs from its default only
// when both are present and unequal as such.
bool differsFromDefault(const QVariant& value, const QVariant& defaultValue);
// What an item can hold as stored: Null (no value) or a whole number 0 to 255.
bool isItemValue(const QVariant& value);

struct InstallRow {
    qint64 rowid = 0;
    int MenuNum = 0;
    QVariant InsVal;       // Null while the item has no value
    QVariant InsDefault;
    QVariant Iactive;      // a flag as stored: any non-zero is True, Null neither
    QVariant Caption;
    QVariant BoxName;
    QVariant OptCaption;
    QVariant OptDisable;

    // A Null flag is neither: such an item is not active, nor is it greyed as inactive.
    bool active() const { return flagTrue(Iactive); }
    bool inactive() const { return flagFalse(Iactive); }
    bool differsFromDefault() const { return qzv::differsFromDefault(InsVal, InsDefault); }
};

// How the rows of an item table (Install, a template) are numbered against
// the items 1..LastInstallItem that they pair with by position: the first
// fault found, none when there is exactly one row per item.
struct ItemNumbering {
    enum Fault { None, Outside, Twice, Missing };
    Fault fault = None;
    QString value;   // the number as stored (Outside, at most 20 characters) or the item
};
ItemNumbering itemNumbering(Database& db, const QString& table);

// What the fields of an item table (Install, a template) may hold; one rule
// for the document check and the template check. A value (InsVal, InsDefault)
// is Null or a whole number 0 to 255 (isItemValue); the flag Iactive is Null
// or a whole number, any non-zero being True.
enum class ItemFieldKind { Value, Flag };
struct ItemFieldFault {
    QString field;
    ItemFieldKind kind = ItemFieldKind::Value;
    // "holds a value that is not ...", for the sentence of the check that found it.
    QString what() const;
};
// The first of `fields` (InsVal, InsDefault, Iactive) whose rows in `table`
// hold what the field's rule does not allow; nothing when every row is sound.
std::optional<ItemFieldFault> itemFieldFault(Database& db, const QString& table, const QStringList& fields);

// The item numbers as a message names them: "#7, #8, #9".
QString itemNumbers(const std::vector<int>& items);
// What a refusal naming items without a value asks of the user, ending with
// `retry` ("'Write' again"). Those of them without an editor in the installer
// window (`withoutEditor`) can get a value only from a 'Read'.
QString missingValuesAdvice(const std::vector<int>& withoutEditor, const QString& retry);

// The row of a query that selects rowid, MenuNum, InsVal, InsDefault,
// Iactive, Caption, BoxName, OptCaption and OptDisable, in this order (NULL
// for a field that the table lacks).
InstallRow installRowOf(const QSqlQuery& query);

class InstallTable {
public:
    static const QString Name;
    // Every field the program uses, in the order of InstallRow; those that
    // every document holds; those that a template or a reset gives an item.
    static const QStringList Fields;
    static const QStringList DocumentFields;
    static const QStringList ItemFields;

    explicit InstallTable(Database& db) : db_(db) {}

    // Every row with all its fields, in MenuNum order.
    QList<InstallRow> rows();
    // The same rows handed over one by one as they are read: the rows before
    // a failure have been handed over when it throws.
    void eachRow(const std::function<void(const InstallRow&)>& take);
    // The rows with only the fields that every document holds (MenuNum,
    // InsVal, Iactive), in MenuNum order.
    QList<InstallRow> documentRows();
    // The first row of the item.
    std::optional<InstallRow> row(int menuNum);
    // The first item holds a value: the file holds installer values.
    bool firstHasValue();
    // The items that a write would send without a value, in item order: every
    // item (a card's run of bytes, as the appliance's profiles hold them too),
    // or only the active ones (an older card's pairs). No such item may ever
    // go out as 0.
    enum class Sent { Every, Active };
    std::vector<int> itemsWithoutValue(Sent sent);
    // Those of `items` whose row names no editor of the installer window (BoxName), in item order.
    std::vector<int> itemsWithoutEditor(const std::vector<int>& items);

    void setValue(qint64 rowid, const QVariant& value);
    void setValueAndFlag(qint64 rowid, const QVariant& value, const QVariant& active);
    // The value of the item's first row; false when the table has no row for it.
    bool storeValue(int menuNum, const QVariant& value);
    // Every item's default becomes its value; an item without one keeps its value.
    void valuesFromDefaults();
    // What a template gives an item: InsVal, InsDefault, Iactive, Caption,
    // OptDisable and OptCaption of the row with row.rowid.
    void setItem(const InstallRow& row);
    // Gives the rows, in natural order, those fields of the row at the same
    // position of `pristine`'s table. Throws at the first row without a
    // counterpart, leaving the rows before it reset.
    void resetFrom(Database& pristine);

private:
    void select(const QString& fields, const QString& order, const std::function<void(const InstallRow&)>& take);

    Database& db_;
};

} // namespace qzv
