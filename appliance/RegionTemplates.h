#pragma once
// The region templates: the models of a region offered for loading, and the
// load of a model's template as the current installer settings. No widgets.

#include "appliance/ApplianceCopies.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qzv {

// "North America" (0), "Korea" (1).
QStringList regionNames();
// "Select Model" and then the region's models marked for the list, in the
// reverse order of index Model: "012-255: text". Empty list of models when
// the reference database cannot be read, which a box tells.
QStringList modelEntries(int region);

struct ModelChoice {
    int chassis = 0;
    int version = 0;
};
// The leading numbers of the text before and after its first "-".
std::optional<ModelChoice> parseModelEntry(const QString& entry);

// The model's template defaults become the document's installer values; the
// document becomes unsaved and nameless. Unchanged (the user told) when the
// model's template cannot serve or the values cannot be reset; see
// InstallReplacement for a failure after the reset.
InstallReplacement loadModelTemplate(const ModelChoice& model);

} // namespace qzv
