#pragma once
// The check of a foreign document before anything of it is trusted: it reads
// every table of the file itself, with no owner's assumptions about its rows.

#include <QList>
#include <QString>

namespace qzv {

// What the check of a file found, and whose fault it is: the file's contents
// (damage, a missing table or field, more rows than the working tables hold,
// values the card or the lists cannot take), the file that cannot be read at
// all (a journal beside it that is no file, a folder that refuses SQLite),
// or the working database, whose rows the check compares with. A file that is
// no document at all (empty, no database, another program's database without
// the table raw) is told as such, apart from a damaged document.
struct DocumentCheck {
    enum class Fault { None, Contents, NotADocument, Access, WorkingDatabase };
    DocumentCheck() = default;
    DocumentCheck(Fault f, const QString& why, bool moved = false) : fault(f), reason(why), folderMoved(moved) {}
    Fault fault = Fault::None;
    QString reason;   // in words, "" with Fault::None
    // The channels, in logical order, whose labels hold characters that the
    // card cannot show: no fault, the document opens and the card gets '?'.
    QList<int> unshownLabels;
    // The fault is a program folder that has moved (DbError::isFolderMoved), which has a box of its own.
    bool folderMoved = false;
};
DocumentCheck checkDocument(const QString& path);

// Why the file cannot be opened as a document, or "" when it can.
QString documentProblem(const QString& path);

} // namespace qzv
