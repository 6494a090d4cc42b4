#include "core/TVSetupTable.h"

#include "core/RowsByPosition.h"

namespace qzv {

const QString TVSetupTable::Name = QStringLiteral("TV_Setup");
const QString TVSetupTable::Order = QStringLiteral("MemAddress");
const QStringList TVSetupTable::Fields{QStringLiteral("MemAddress"), QStringLiteral("TVVal"),   QStringLiteral("TVDefault"),
                                       QStringLiteral("Tactive"),    QStringLiteral("Caption"), QStringLiteral("OptDisable"),
                                       QStringLiteral("OptCaption")};
const QStringList TVSetupTable::DocumentFields{QStringLiteral("MemAddress"), QStringLiteral("TVVal"),
                                               QStringLiteral("Tactive")};

namespace {

// What an open takes from a document, in MemAddress order.
RowsByPosition documentValues()
{
    return {TVSetupTable::Name, {QStringLiteral("TVVal"), QStringLiteral("Tactive")}, TVSetupTable::Order};
}

} // namespace

// The rows pair in rowid order here. MemAddress is taken out of the copied fields, so every row
// keeps its own address and only the remaining values are reset.
void TVSetupTable::resetFrom(Database& pristine)
{
    QStringList fields = Fields;
    fields.removeAll(Order);   // the rows keep their addresses
    RowsByPosition(Name, fields).reset(db_, pristine);
}

// Each entry is TVVal then Tactive, read in MemAddress order.
QList<TVSetupValue> TVSetupTable::values()
{
    QList<TVSetupValue> values;
    for (const QVariantList& row : documentValues().read(db_))
        values.append({row.at(0), row.at(1)});
    return values;
}

void TVSetupTable::setValues(const QList<TVSetupValue>& values)
{
    QList<QVariantList> rows;
    for (const TVSetupValue& value : values)
        rows.append({value.TVVal, value.Tactive});
    // Throws DbError when `values` has more entries than the table has rows. The rows before that
    // point are already written.
    documentValues().write(db_, rows);
}

} // namespace qzv
