#pragma once
// The check of the program's own data files before start-up relies on them.

#include <QString>
#include <QStringList>

#include <vector>

namespace qzv {

// A table that a data file must hold, as its owner names it: the fields the
// program uses, and whether it must have rows.
struct RequiredTable {
    QString name;
    QStringList fields;
    bool needsRows = false;
};

// The tables of a data file whose owners live above core (the logo catalogue,
// the appliance list).
struct RequiredFile {
    QString path;
    std::vector<RequiredTable> tables;
};

// "" when empty.mdb, defaults.mdb, report.mdb and RXQ.mdb are present, sound
// and hold the tables and fields the program uses (core's own, and `others`
// with the rest of their file); else a message for the user that names the
// first file that is not and why.
QString dataFilesProblem(const std::vector<RequiredFile>& others);

} // namespace qzv
