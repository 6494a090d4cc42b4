#include "core/Documents.h"

#include "core/CardPages.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/DocumentCheck.h"
#include "core/DocumentCopy.h"
#include "core/PageQueue.h"
#include "core/ProgramFiles.h"
#include "core/ProgramState.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace qzv {
namespace {

// Why the working database would not open again as a saved document, as the
// save box says it: "" when it would.
QString unsavable(const DocumentCheck& check)
{
    switch (check.fault) {
    case DocumentCheck::Fault::None: return {};
    case DocumentCheck::Fault::Contents:
        return QStringLiteral(": its working database %1 would not open as a QZV Configuration File, because %2")
            .arg(shownPath(Program.WorkDBPath), check.reason);
    case DocumentCheck::Fault::Access:
    case DocumentCheck::Fault::WorkingDatabase:
        return QStringLiteral(" because of its working database %1: %2").arg(shownPath(Program.WorkDBPath), check.reason);
    }
    return {};
}

// Journal files beside the file being replaced belong to its old contents:
// Open would replay them into the new one. Removed only once the new file is
// complete, so that a failed copy leaves the old file with what it needs; and
// in the folder written, whatever its path leads to now. A link goes as
// itself; a pipe goes too, as it can hold no writer's lock.
QString removeJournalsBeside(const WritePlace& place)
{
    for (const JournalFile& journal : journalsBeside(place.folder, place.name)) {
        if (journal.stands == JournalFile::Stands::Nothing)
            continue;
        if (journal.stands == JournalFile::Stands::Folder)
            return QStringLiteral("the folder %1 beside it stands where its journal belongs").arg(journal.name());
        if (::unlinkat(place.folder, QFile::encodeName(journal.path).constData(), 0) != 0)
            return QStringLiteral("its old journal %1 cannot be removed (%2)").arg(journal.name(), qt_error_string(errno));
    }
    return {};
}

// Why no document may take the place of `target`, one of the program's own files; "" when it may.
QString ownFileRefusal(const QString& target)
{
    const QString shown = shownPath(target);
    switch (programFileAt(target)) {
    case ProgramFile::None: return {};
    case ProgramFile::DataFile:
        return QStringLiteral("\"%1\" is a data file of the program itself and cannot be replaced by a QZV "
                              "Configuration File. Choose another name.")
            .arg(shown);
    case ProgramFile::Own:
        return QStringLiteral("\"%1\" is a file of the program itself and cannot be replaced by a QZV Configuration "
                              "File. Choose another name.")
            .arg(shown);
    case ProgramFile::Tool:
    case ProgramFile::InRXQ:
        return QStringLiteral("\"%1\" is in the folder RXQ, where the program keeps its own files: no QZV "
                              "Configuration File can be saved there. Choose another name.")
            .arg(shown);
    }
    return {};
}

// Copies the working database to `target`; a failed copy leaves the previous file whole.
QString writeDocument(const QString& target)
{
    if (Database::isOpen(Program.WorkDBPath))
        return QStringLiteral("the working database is in use");
    const QString file = whereLinksLead(target);
    if (QFile old; openRegularFile(old, file) && beingChangedByAnother(old, file))
        return QStringLiteral("another program is changing it; try again when that program has finished");
    // Written where the links were followed once: the journals that go are those of the file replaced.
    return copyFileToFile(Program.WorkDBPath, file, FileOwner::Resolved, {}, removeJournalsBeside);
}

enum class SaveStep { Done, Again, Failed };

SaveStep saveOnce()
{
    try {
        writeDocumentModelRow(Program.WorkDBPath);
    } catch (const DbError& error) {
        warnAboutDocument(QStringLiteral("The current document cannot be saved because of its working database %1: %2.")
                              .arg(shownPath(Program.WorkDBPath), error.reason()));
        return SaveStep::Failed;
    }
    // Save never writes what Open would refuse: asked before a name is, and again right before the copy.
    const auto refused = [] {
        const QString problem = unsavable(checkDocument(Program.WorkDBPath));
        if (!problem.isEmpty())
            warnAboutDocument(QStringLiteral("The current document cannot be saved%1. No file was written.").arg(problem));
        return !problem.isEmpty();
    };
    if (refused())
        return SaveStep::Failed;

    FileDialogRequest request;
    request.save = true;
    request.initialFolder = Program.ProgramFolder;
    request.filters = QStringList{DocumentFilter, QStringLiteral("All Files (*)")};
    request.filterIndex = 0;
    const std::optional<QString> chosen = fileDialog(request);
    if (!chosen)
        return SaveStep::Failed;
    Program.RMLSavePath = *chosen;

    if (const QString refusal = ownFileRefusal(Program.RMLSavePath); !refusal.isEmpty()) {
        warnAboutDocument(refusal);
        return SaveStep::Again;
    }
    if (QFileInfo::exists(Program.RMLSavePath)
        && msgBox(QStringLiteral("Do want to replace the existing file?"), MsgButtons::YesNo, MsgIcon::None,
                  QStringLiteral("Filename Already Exists"))
               != MsgAnswer::Yes)
        return SaveStep::Again;

    if (refused())
        return SaveStep::Failed;
    if (const QString error = writeDocument(Program.RMLSavePath); !error.isEmpty()) {
        warnAboutDocument(QStringLiteral("The QZV Configuration File \"%1\" cannot be saved: %2.")
                              .arg(shownPath(Program.RMLSavePath), error));
        return SaveStep::Failed;
    }
    Program.RMLFileTitle = QFileInfo(Program.RMLSavePath).fileName();
    Program.Saved = true;
    return SaveStep::Done;
}

} // namespace

void writeDocumentModelRow(const QString& path)
{
    Database db(path);
    AllOrNone transaction(db);
    db.clearTable(RawTable);
    int page = StatusPage;
    appendRawStatus(db, page);
    transaction.commit();
}

void Save_RML()
{
    SaveStep step = SaveStep::Again;
    while (step == SaveStep::Again)
        step = saveOnce();
    if (step == SaveStep::Failed)
        Program.RMLSaveCancelled = true;
}

SaveFirst askToSaveDocument()
{
    if (Program.Saved)
        return SaveFirst::GoOn;
    switch (msgBox(QStringLiteral("Do you want to save the Channel Map or Installer Menu changes to a QZV "
                                  "Configuration File (.rml)?"),
                   MsgButtons::YesNoCancel, MsgIcon::None, QStringLiteral("QZV Configuration File"))) {
    case MsgAnswer::Yes:
        Program.RMLSaveCancelled = false;
        Save_RML();
        return Program.RMLSaveCancelled ? SaveFirst::NotSaved : SaveFirst::GoOn;
    case MsgAnswer::No: return SaveFirst::GoOn;
    default: return SaveFirst::Cancelled;
    }
}

} // namespace qzv
