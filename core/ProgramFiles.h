#pragma once
// The files the program keeps in its folder: no document or list may take
// the place of one, whatever name or link leads there.

#include <QString>

namespace qzv {

enum class ProgramFile {
    None,       // not one of the program's own
    DataFile,   // a data file: the working, pristine, reference, report or appliance database
    Own,        // another file of the program's folder: its lock, what is named after a data file or the lock
                // (journals, the copies an open keeps aside), a whole-file write's new file, the program itself
    Tool,       // in its folder RXQ, the appliance tool or a file it and the program speak through
    InRXQ,      // anything else in its folder RXQ, which the appliance tool works in
};

// What `path` names, as the system resolves it: its links followed, also for
// a file that does not exist yet, its folder known by device and inode.
ProgramFile programFileAt(const QString& path);

// The same for `path` as it names a file, as whereLinksLead left it: its
// folder part resolved by the system, the name itself never followed.
ProgramFile programFileNamed(const QString& path);

// The same for the name `name` in the open folder `folder`, the name never
// followed: what a write held in that folder would take the place of.
ProgramFile programFileIn(int folder, const QString& name);

// A database file of the program as a box names it: "the working database
// PATH" or "the data file PATH".
QString namedDatabaseFile(const QString& file);

// One of the program's data files, also when named by another path.
inline bool isProgramDataFile(const QString& path) { return programFileAt(path) == ProgramFile::DataFile; }

} // namespace qzv
