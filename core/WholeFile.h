#pragma once
// Writing a file whole or not at all: the bytes go to a new file beside it,
// which replaces the old file only once every byte is written and on disk, so
// that a failure (a full disk, a file size limit, a folder that refuses new
// files) leaves the old file byte for byte. Once it has, the new files that
// earlier writes of that name left beside it when cut short (a crash, a kill)
// are removed. And opening a file for reading only when it is a regular one.

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;
class QIODevice;

namespace qzv {

// Whose file the path names, which decides what a symbolic link there means.
enum class FileOwner {
    // One of the program's own files in its folder: written as itself, a link
    // in its place is replaced by the file and whatever it points to is never
    // touched (another user who can write the folder could aim it anywhere).
    // Never written once the program folder has moved (programFolderMoved).
    Program,
    // A file the user chose: written where its links lead, as the user asked.
    User,
    // A user's file named as whereLinksLead resolved it, which the checks
    // before the write were made on: written there, and a link that has come
    // to stand at its name since is replaced, not followed.
    Resolved,
};

// Where a user's file really is, as an absolute path: its folder part as the
// system resolves it (so that "link/.." is the folder above the link's
// target), then the links at its name followed as far as they lead (a
// dangling link names the file to make).
QString whereLinksLead(const QString& path);

// Where a write goes: its folder, held open from the check before the new
// file is made until the new file has taken the old one's place, and the
// name there, which is never followed.
struct WritePlace {
    int folder = -1;
    QString name;
};
// A step of a write at its place: "" to go on, else the reason, which stops
// the write with the old file as it was.
using WriteStep = std::function<QString(const WritePlace&)>;

// The folder that holds the file at `path`, as the system knows it when the
// name is resolved. A user-paced question comes between that and the write:
// a folder swapped in meanwhile (a link put in its place) is told apart, so
// that the write never lands beside a file that nobody asked about.
class FolderSeen {
public:
    explicit FolderSeen(const QString& path);
    // "" while the write's held folder is the folder seen, else the reason.
    QString changedAt(const WritePlace& place) const;

private:
    bool seen_ = false;
    quint64 device_ = 0;
    quint64 inode_ = 0;
};

// True for the name of the new file that a whole-file write fills beside its
// target (".name.qzv-xxxxxxxx~"), as a crash can leave it behind.
bool isWholeFileTemporary(const QString& fileName);

// "" when `bytes` now are the file at `path`, its name on disk too, else the
// reason in words. `check`, when given, runs once the folder is held and
// before the new file is made there.
QString writeWholeFile(const QString& path, const QByteArray& bytes, FileOwner owner, const WriteStep& check = {});

// The same with what is left to read of the open device `source`, read in
// pieces. `lastStep`, when given, runs once every byte is on disk and before
// the new file takes the old one's place.
QString copyDeviceToFile(QIODevice& source, const QString& path, FileOwner owner, const WriteStep& check = {},
                         const WriteStep& lastStep = {});

// The file at `source` (read only when it is a regular file) over `target`.
QString copyFileToFile(const QString& source, const QString& target, FileOwner owner, const WriteStep& check = {},
                       const WriteStep& lastStep = {});

// What openRegularFile found at the path.
enum class FileFound { Opened, Missing, NotRegular, Failed };
struct RegularFileOpen {
    FileFound found = FileFound::Failed;
    QString reason;   // the system's words, when Failed
    explicit operator bool() const { return found == FileFound::Opened; }
};
// Opens `path` into `file` for reading, only when what it names is a regular
// file: a named pipe or a device in its place would block the open or the
// read. Opened without blocking and then looked at as opened, so that nothing
// can be swapped in between. Links are followed.
RegularFileOpen openRegularFile(QFile& file, const QString& path);

// Removes from `folder` the new files that writes cut short by a crash left
// there, by the name this writer gives them: regular files that no write
// under way holds, and links as themselves. For the program's own folders,
// while no other copy runs there.
void removeWriteLeftovers(const QString& folder);

// A write past the process's file size limit raises SIGXFSZ, which would end
// the program with unsaved work and a stale lock: ignored, the write fails
// with EFBIG ("File too large") and is reported as any other. Called first
// thing at start-up.
void ignoreFileSizeSignal();

// For tests: runs once the new file is open, before any byte is written, so
// that a test can make the disk refuse them.
std::function<void()>& beforeWholeFileWrite();

} // namespace qzv
