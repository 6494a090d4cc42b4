#pragma once
// The check of a foreign document before anything of it is trusted: it reads
// every table of the file itself, with no owner's assumptions about its rows.

#include <QString>

namespace qzv {

// Why the file cannot be opened as a document, or "" when it can: damage, a
// missing table or field, more rows than the working tables hold, values the
// card or the lists cannot take.
QString documentProblem(const QString& path);

} // namespace qzv
