#pragma once
// The check of the program's own data files before start-up relies on them.

#include <QString>

namespace qzv {

// "" when empty.mdb, defaults.mdb, report.mdb and RXQ.mdb are present, sound
// and hold the tables and fields the program uses; else a message for the
// user that names the first file that is not and why.
QString dataFilesProblem();

} // namespace qzv
