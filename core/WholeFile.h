#pragma once
// Writing a user's file whole or not at all: the bytes go to a temporary file
// beside it, which replaces the old file only once every byte is written, so
// that a failure (a full disk, a file size limit, a folder that refuses new
// files) leaves the old file byte for byte.

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace qzv {

// "" when `bytes` now are the file at `path`, else the reason in words.
QString writeWholeFile(const QString& path, const QByteArray& bytes);

// The same for the rest of what `source` holds, read in pieces.
QString copyWholeFile(QIODevice& source, const QString& path);

// The one copy of a file over another: the data files, the working database
// and documents. Whole or not at all, as writeWholeFile.
QString copyFileWhole(const QString& source, const QString& target);

// A write past the process's file size limit raises SIGXFSZ, which would end
// the program with unsaved work and a stale lock: ignored, the write fails
// with EFBIG ("File too large") and is reported as any other. Called first
// thing at start-up.
void ignoreFileSizeSignal();

// For tests: runs once the temporary file is open, before any byte is
// written, so that a test can make the disk refuse them.
std::function<void()>& beforeWholeFileWrite();

} // namespace qzv
