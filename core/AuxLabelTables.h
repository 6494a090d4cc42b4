#pragma once
// The auxiliary-label tables of one database file, two tables under two names
// that are both live, never interpreted:
//   Aux_Labels (the working database, empty.mdb, documents), walked in the
//     order of its index Label: an open takes label and AuxChecksum from a
//     document, when the document's first row has an InsVal;
//   Aux_Label (the working database, empty.mdb), walked in natural order: a
//     reset gives it label, AuxChecksum, AuxActive and Caption from empty.mdb.
// The one place that reads and writes their rows; it works on the connection
// it is given. Every call throws DbError.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qzv {

class Database;

// A row of Aux_Labels as a document gives it.
struct AuxLabelValue {
    QVariant label;
    QVariant AuxChecksum;
    QVariant InsVal;   // read only as the gate of the copy
};

class AuxLabelTables {
public:
    static const QString Aux_Labels;
    // The fields of Aux_Labels, which the program and every document use.
    static const QStringList Aux_LabelsFields;
    // The field of index Label.
    static const QString Aux_LabelsOrder;
    static const QString Aux_Label;
    static const QStringList Aux_LabelFields;

    explicit AuxLabelTables(Database& db) : db_(db) {}

    // Aux_Label: every field from the row at the same position of `pristine`.
    // Throws at the first row without a counterpart, leaving the rows before
    // it reset.
    void resetFrom(Database& pristine);
    // Aux_Labels: every row, in Label order.
    QList<AuxLabelValue> values();
    // Aux_Labels: gives the rows, in Label order, label and AuxChecksum of the
    // values at their position; throws when there are more values than rows.
    void setValues(const QList<AuxLabelValue>& values);

private:
    Database& db_;
};

} // namespace qzv
