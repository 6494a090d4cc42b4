#pragma once
// The lock probe and the private copy of a document that the open reads.

#include <QString>
#include <QTemporaryDir>

class QFile;

namespace qzv {

// True when another program is changing the SQLite file at `path`, open as
// `file`: it holds a writer's lock on it (or on its -shm file, when that is a
// regular file: a pipe is never opened).
bool beingChangedByAnother(const QFile& file, const QString& path);

// A private copy of a document, taken with the journal files beside it: the
// open reads the copy, so that nothing is ever written next to the user's file
// (SQLite would add -wal and -shm files to a WAL document, or roll back a hot
// journal there), and an interrupted change is settled in the copy alone.
class DocumentCopy {
public:
    // "" when the copy is ready, else why the document cannot be read.
    QString take(const QString& path);
    const QString& path() const { return copy_; }

private:
    QTemporaryDir dir_;
    QString copy_;
};

} // namespace qzv
