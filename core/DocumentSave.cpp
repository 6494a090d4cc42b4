#include "core/Documents.h"

#include "core/CardPages.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/DocumentCheck.h"
#include "core/PageQueue.h"
#include "core/ProgramState.h"
#include "core/WholeFile.h"

#include <QFileInfo>

namespace qzv {
namespace {

// Copies the working database to `target`; a failed copy leaves the previous file whole.
bool writeDocument(const QString& target, QString& error)
{
    if (Database::isOpen(Program.WorkDBPath)) {
        error = QStringLiteral("the working database is in use");
        return false;
    }
    error = copyFileWhole(Program.WorkDBPath, target);
    return error.isEmpty();
}

enum class SaveStep { Done, Again, Failed };

SaveStep saveOnce()
{
    try {
        Clear_Raw();
        int page = StatusPage;
        Build_Raw_Status(page);
    } catch (const DbError& error) {
        warnAboutDocument(QStringLiteral("The current document cannot be saved: its working database cannot be "
                                         "written (%1).")
                              .arg(error.reason()));
        return SaveStep::Failed;
    }
    // Save never writes what Open would refuse.
    if (const QString problem = documentProblem(Program.WorkDBPath); !problem.isEmpty()) {
        warnAboutDocument(QStringLiteral("The current document cannot be saved: its working database %1 would not open "
                                         "as a QZV Configuration File, because %2. No file was written.")
                              .arg(shownPath(Program.WorkDBPath), problem));
        return SaveStep::Failed;
    }

    FileDialogRequest request;
    request.save = true;
    request.initialFolder = Program.ProgramFolder;
    request.filters = QStringList{DocumentFilter, QStringLiteral("All Files (*)")};
    request.filterIndex = 0;
    const std::optional<QString> chosen = fileDialog(request);
    if (!chosen)
        return SaveStep::Failed;
    Program.RMLSavePath = *chosen;

    if (isProgramDataFile(Program.RMLSavePath)) {
        warnAboutDocument(QStringLiteral("\"%1\" is a data file of the program itself and cannot be replaced by a QZV "
                                         "Configuration File. Choose another name.")
                              .arg(shownPath(Program.RMLSavePath)));
        return SaveStep::Again;
    }
    if (QFileInfo::exists(Program.RMLSavePath)
        && msgBox(QStringLiteral("Do want to replace the existing file?"), MsgButtons::YesNo, MsgIcon::None,
                  QStringLiteral("Filename Already Exists"))
               != MsgAnswer::Yes)
        return SaveStep::Again;

    QString error;
    if (!writeDocument(Program.RMLSavePath, error)) {
        warnAboutDocument(QStringLiteral("The QZV Configuration File \"%1\" cannot be saved: %2.")
                              .arg(shownPath(Program.RMLSavePath), error));
        return SaveStep::Failed;
    }
    Program.RMLFileTitle = QFileInfo(Program.RMLSavePath).fileName();
    Program.Saved = true;
    return SaveStep::Done;
}

} // namespace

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
