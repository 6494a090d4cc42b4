#pragma once
// The program folder and its RXQ folder hold what the program writes and the
// tool it runs as its user: whoever else could change them could swap RXQ for
// a link or replace the tool. Only their user (or root) may, or a group that
// holds the user alone, as ssh asks of a home folder.

#include <QString>

#include <functional>

namespace qzv {

class DbError;

// Why others can change a folder or file, and what the user can do about it;
// both empty when only the user (or root) can.
struct OpenToOthers {
    QString reason;   // "others can write it (mode 0777)"
    QString fix;      // "Make it yours alone: chmod go-w /tmp/qzv"
    bool isOpen() const { return !reason.isEmpty(); }
};

// "NAMED cannot be used: REASON.", and when the user can mend it, why it
// matters and the fix.
QString refusalText(const QString& named, const OpenToOthers& open);

// Makes the folder and the folders above it that are missing, each made
// 0755 or tighter whatever the umask; "" or the system's reason.
QString makePrivateFolder(const QString& path);

// Whether others can change a file the program runs (a link is not
// followed): it is no regular file of its own, or it is neither the user's
// nor root's, or others can write it, or its group does and holds anyone but
// the user. Nothing open when it is missing.
OpenToOthers fileOpenToOthers(const QString& path);

// Looks at the program folder as start-up found it (a link to it followed)
// and keeps which folder it is; open when it is no folder or others can
// change it.
OpenToOthers rememberProgramFolder();

// The same for the program folder's RXQ folder, which must be a folder of its
// own, not a link.
OpenToOthers rememberRXQFolder();

// Nothing open while the program folder, or the RXQ folder, is the one
// start-up kept (the same folder, RXQ no link) and still closed to others. A
// folder that is gone passes: nothing can be written there, and the writes say
// so (a program folder moved, or gone, is told by programFolderMoved first).
OpenToOthers programFolderChanged();
OpenToOthers rxqFolderChanged();

// Whether the folder at the program folder's path is no longer the one
// start-up kept: another folder has taken its place (moved aside and copied
// back, a link re-pointed), or none stands there. What is there now may be
// another copy's: nothing of this one's is read or written there, and QZV must
// be started again. False while start-up has kept no folder at that path. One
// stat of the folder.
bool programFolderMoved();

// Whether `path` names a file in the program folder or below it, by the path
// alone: the data files, the lock and everything in RXQ.
bool inProgramFolder(const QString& path);

// The box of a program folder moved or replaced while QZV was running: it
// names the folder, says that nothing was written and that QZV must be
// started again.
void showProgramFolderMoved();

// That box in place of the caller's own, for a failure that comes of such a
// folder: `error` is one (DbError::isFolderMoved), or the file `path` that
// failed lies in the program folder and the folder has moved. True when told.
bool toldFolderMoved(const DbError& error);
bool toldFolderMoved(const QString& path);

// For tests: the type of the file system (statfs's f_type) that a path lies
// on, in place of the system's answer, as no vfat or exFAT disk can be
// mounted where the tests run.
std::function<long(const QString& path)>& fileSystemTypeOverride();

} // namespace qzv
