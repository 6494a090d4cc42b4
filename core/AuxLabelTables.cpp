/*
 * Holds the table and field names of Aux_Labels and Aux_Label, and moves their rows through
 * RowsByPosition, which pairs rows by their position in the walk rather than by any key. values
 * reads Aux_Labels in label order into AuxLabelValue triples. setValues writes back only label and
 * AuxChecksum. resetFrom copies Aux_Label from another database.
 */
#include "core/AuxLabelTables.h"

#include "core/RowsByPosition.h"

namespace qzv {

const QString AuxLabelTables::Aux_Labels = QStringLiteral("Aux_Labels");
const QStringList AuxLabelTables::Aux_LabelsFields{QStringLiteral("label"), QStringLiteral("AuxChecksum"),
                                                   QStringLiteral("InsVal")};
const QString AuxLabelTables::Aux_LabelsOrder = QStringLiteral("label");
const QString AuxLabelTables::Aux_Label = QStringLiteral("Aux_Label");
const QStringList AuxLabelTables::Aux_LabelFields{QStringLiteral("label"), QStringLiteral("AuxChecksum"),
                                                  QStringLiteral("AuxActive"), QStringLiteral("Caption")};

void AuxLabelTables::resetFrom(Database& pristine)
{
    RowsByPosition(Aux_Label, Aux_LabelFields).reset(db_, pristine);
}

QList<AuxLabelValue> AuxLabelTables::values()
{
    QList<AuxLabelValue> values;
    // The row's values follow Aux_LabelsFields, so positions 0, 1 and 2 are label, AuxChecksum and
    // InsVal.
    for (const QVariantList& row : RowsByPosition(Aux_Labels, Aux_LabelsFields, Aux_LabelsOrder).read(db_))
        values.append({row.at(0), row.at(1), row.at(2)});
    return values;
}

void AuxLabelTables::setValues(const QList<AuxLabelValue>& values)
{
    QList<QVariantList> rows;
    for (const AuxLabelValue& value : values)
        rows.append({value.label, value.AuxChecksum});
    // Only two fields are named, so each row's InsVal stays as stored; value i goes to row i in
    // label order.
    RowsByPosition(Aux_Labels, {QStringLiteral("label"), QStringLiteral("AuxChecksum")}, Aux_LabelsOrder).write(db_, rows);
}

} // namespace qzv
