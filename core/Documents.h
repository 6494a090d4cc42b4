#pragma once
// Documents (.rml): save the working database as a document, open one into it.
// The open (DocumentOpen) reads a private copy (DocumentCopy) of a file that
// has passed the check (DocumentCheck); the save (DocumentSave) copies the
// working database.

#include "core/DocumentEdits.h"

#include <QString>

#include <functional>

namespace qzv {

// File > Save: a Save dialog, the replace question, then the copy. Sets
// RMLSaveCancelled when the save does not happen.
void Save_RML();
// File > Open: an Open dialog, then openDocument on the chosen file.
void Open_RML();

// The answer to a question to save a changed document or list first.
enum class SaveFirst {
    GoOn,        // No, or Yes and the save happened
    Cancelled,   // Cancel, or Yes where the save cannot be made
    NotSaved,    // Yes, but the save was cancelled or failed
};
// The shutdown's question for a changed document (Yes/No/Cancel, titled "QZV
// Configuration File"); Yes runs Save_RML. Asks only when `changed`, by
// default when Saved is not set.
SaveFirst askToSaveDocument(bool changed);
SaveFirst askToSaveDocument();
// Before New or Open replaces the document: the same question; true only to go on.
inline bool documentMayBeReplaced() { return askToSaveDocument() == SaveFirst::GoOn; }
// Before a Read or Learn (`learning`) replaces the half: the same question,
// asked only when the user's edits of it would be lost (Program.Edits); true
// only to go on.
// Asked before the transfer starts; false without a question while it would be
// refused. `showSaved` runs after a save that the question made.
bool editsMayBeReplaced(DocumentHalf half, bool learning, const std::function<void()>& showSaved);

// The document-open sequence, shared by File > Open and the command line; they
// read the document at RMLPath and throw DbError on failure.
void Open_Copy_Channels();
void Open_Copy_Raw();
void Open_Copy_Install();
void Open_Copy_TVSetup();
void Open_Copy_AuxLabels();

// Rewrites table raw of the database `path`, the working database or a copy
// of it, as the one status-page row that names the document's model, as a
// saved document carries it. Throws DbError.
void writeDocumentModelRow(const QString& path);

// Checks the file, then runs the open sequence on it. A file that fails the
// check is refused with a message and changes nothing; a failure during the
// sequence puts the previous document back. Returns true when opened. Does not
// refresh the main window's list and labels, but where a box follows: a
// failure's, and the one that names the channels whose labels hold
// characters the card cannot show (they open, and go to the card as '?').
bool openDocument(const QString& path);

// What the open and the save share: the filter of their dialogs, their boxes
// (the text with an exclamation mark, titled "QZV Configuration File").
inline const QString DocumentFilter = QStringLiteral("QZV Configuration File (*.rml)");
void warnAboutDocument(const QString& text);
// A path as the user reads it.
QString shownPath(const QString& path);

} // namespace qzv
