#include "core/Documents.h"

#include "core/CardPages.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/DocumentCheck.h"
#include "core/DocumentCopy.h"
#include "core/PageQueue.h"
#include "core/ProgramFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/SerialPort.h"
#include "core/ServicedWait.h"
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
    case DocumentCheck::Fault::NotADocument:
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

// Why no document may take the place of a file of the program of that kind,
// told of the name the user chose; "" when it may.
QString ownFileRefusal(ProgramFile kind, const QString& chosen)
{
    const QString shown = shownPath(chosen);
    switch (kind) {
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

// Copies the working database to `file`, as whereLinksLead resolved it, once
// `check` has passed on its held folder; a failed copy leaves the previous file whole.
QString writeDocument(const QString& file, const WriteStep& check)
{
    if (Database::isOpen(Program.WorkDBPath))
        return QStringLiteral("the working database is in use");
    if (QFile old; openRegularFile(old, file) && beingChangedByAnother(old, file))
        return QStringLiteral("another program is changing it; try again when that program has finished");
    return copyFileToFile(Program.WorkDBPath, file, FileOwner::Resolved, check, removeJournalsBeside);
}

enum class SaveStep { Done, Again, Failed };

SaveStep saveOnce()
{
    try {
        writeDocumentModelRow(Program.WorkDBPath);
    } catch (const DbError& error) {
        // Its box names the working database and why.
        if (toldFolderMoved(error))
            return SaveStep::Failed;
        warnAboutDocument(QStringLiteral("The current document cannot be saved because of its working database %1: %2.")
                              .arg(shownPath(Program.WorkDBPath), error.reason()));
        return SaveStep::Failed;
    }
    // Save never writes what Open would refuse: asked before a name is, and again right before the copy. Nor
    // another copy's working database, in a program folder that has moved meanwhile.
    const auto refused = [] {
        const DocumentCheck check = checkDocument(Program.WorkDBPath);
        if (check.folderMoved) {
            showProgramFolderMoved();
            return true;
        }
        const QString problem = unsavable(check);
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

    // Resolved once: what is checked and asked about is what is written.
    const QString file = whereLinksLead(Program.RMLSavePath);
    const FolderSeen folder(file);
    if (const QString refusal = ownFileRefusal(programFileNamed(file), Program.RMLSavePath); !refusal.isEmpty()) {
        warnAboutDocument(refusal);
        return SaveStep::Again;
    }
    if (QFileInfo::exists(file)
        && msgBox(QStringLiteral("Do want to replace the existing file?"), MsgButtons::YesNo, MsgIcon::None,
                  QStringLiteral("Filename Already Exists"))
               != MsgAnswer::Yes)
        return SaveStep::Again;

    if (refused())
        return SaveStep::Failed;
    // Asked again of the folder written, held from here on: a link or folder changed while the question waited counts.
    QString refusal;
    const QString error = writeDocument(file, [&refusal, &folder](const WritePlace& place) {
        refusal = ownFileRefusal(programFileIn(place.folder, place.name), Program.RMLSavePath);
        if (const QString changed = folder.changedAt(place); refusal.isEmpty() && !changed.isEmpty())
            refusal = QStringLiteral("\"%1\" was not saved: %2. Choose the name again.")
                          .arg(shownPath(Program.RMLSavePath), changed);
        return refusal;
    });
    if (!refusal.isEmpty()) {
        warnAboutDocument(refusal);
        return SaveStep::Again;
    }
    if (!error.isEmpty()) {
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
    else
        Program.Edits.saved();
}

SaveFirst askToSaveDocument(bool changed)
{
    if (!changed)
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

SaveFirst askToSaveDocument() { return askToSaveDocument(!Program.Saved); }

bool editsMayBeReplaced(DocumentHalf half, bool learning, const std::function<void()>& showSaved)
{
    // As TransferScope refuses: the transfer would return at once, showing nothing.
    if (servicedWaitRunning())
        return false;
    checkCardDevice();
    const bool edited = Program.Edits.wouldBeLost(half, learning);
    if (askToSaveDocument(edited) != SaveFirst::GoOn)
        return false;
    // Yes, and the save was made: its file name shows until the transfer changes the document.
    if (edited && Program.Saved)
        showSaved();
    return true;
}

} // namespace qzv
