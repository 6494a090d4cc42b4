#include "core/Documents.h"

#include "core/AuxLabelTables.h"
#include "core/CardPages.h"
#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/DocumentCheck.h"
#include "core/DocumentCopy.h"
#include "core/Initial.h"
#include "core/InstallTable.h"
#include "core/MainView.h"
#include "core/PageQueue.h"
#include "core/ProgramFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "core/TVSetupTable.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace qzv {
namespace {

// A flag as the working database keeps it: -1 or 0, Null stays Null.
QVariant storedFlag(const QVariant& flag) { return flag.isNull() ? QVariant() : QVariant(flagTrue(flag) ? -1 : 0); }

// The copy that the open sequence reads while openDocument runs it.
const DocumentCopy* openingCopy = nullptr;

struct ReadingFrom {
    explicit ReadingFrom(const DocumentCopy& copy) { openingCopy = &copy; }
    ~ReadingFrom() { openingCopy = nullptr; }
    ReadingFrom(const ReadingFrom&) = delete;
    ReadingFrom& operator=(const ReadingFrom&) = delete;
};

// The file the open sequence reads: the copy of the document at RMLPath.
QString documentSource() { return openingCopy ? openingCopy->path() : Program.RMLPath; }

// The values that the document's table gives the working one.
template <typename Table>
auto documentValues()
{
    Database doc(documentSource(), Database::Access::ReadOnly);
    return Table(doc).values();
}

void runOpenSequence()
{
    Open_Copy_Channels();
    Open_Copy_Raw();
    if (Program.FileHasInstall)
        Open_Copy_Install();
    if (Program.FileHasTVSetup) {
        Open_Copy_TVSetup();
        Open_Copy_AuxLabels();
    }
}

// Where the working database is kept aside during an open: never over a copy
// that an earlier open could not put back, which may be the only one of a document.
QString freeBackupPath()
{
    const QString first = Program.WorkDBPath + QStringLiteral(".before-open");
    QString path = first;
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = first + QStringLiteral("-%1").arg(n);
    return path;
}

// " because of the working database …: why", when a file of the program's own
// failed the open, not the document (which is checked, and read from a private copy).
QString becauseOfProgramFile(const DbError& error)
{
    if (!error.isAccessFault() || error.file().isEmpty() || !isProgramDataFile(error.file()))
        return {};
    return QStringLiteral(" because of %1: %2").arg(namedDatabaseFile(error.file()), error.reason());
}

void refreshMainWindow()
{
    mainView().LVW_MAP();
    mainView().Check_RML_Status();
}

// "The labels of channels 4 and 100 hold …": a long list names its first channels and counts the rest.
QString unshownLabelsNote(const QList<int>& channels)
{
    constexpr qsizetype Named = 20;
    QStringList names;
    for (qsizetype i = 0; i < channels.size() && i < Named; ++i)
        names << QString::number(channels.at(i));
    QString list;
    if (channels.size() > Named)
        list = names.join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(channels.size() - Named);
    else if (names.size() > 1)
        list = names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.constLast();
    else
        list = names.value(0);
    return QStringLiteral("%1 %2 %3 characters that the card cannot show: they go to the card as ?.")
        .arg(channels.size() == 1 ? QStringLiteral("The label of channel") : QStringLiteral("The labels of channels"),
             list, channels.size() == 1 ? QStringLiteral("holds") : QStringLiteral("hold"));
}

} // namespace

void Open_RML()
{
    FileDialogRequest request;
    request.initialFolder = Program.ProgramFolder;
    request.filters = QStringList{DocumentFilter};
    request.filterIndex = 0;
    const std::optional<QString> chosen = fileDialog(request);
    if (!chosen || !openDocument(*chosen))
        return;
    refreshMainWindow();
}

bool openDocument(const QString& path)
{
    if (isProgramDataFile(path)) {
        warnAboutDocument(QStringLiteral("\"%1\" is a data file of the program itself and cannot be opened as a QZV "
                                         "Configuration File.")
                              .arg(shownPath(path)));
        return false;
    }
    DocumentCopy copy;
    DocumentCheck check;
    if (const QString problem = copy.take(path); !problem.isEmpty())
        check = {DocumentCheck::Fault::Access, problem};
    else
        check = checkDocument(copy.path());
    if (check.folderMoved) {
        showProgramFolderMoved();
        return false;
    }
    if (check.fault == DocumentCheck::Fault::WorkingDatabase) {
        warnAboutDocument(QStringLiteral("The QZV Configuration File \"%1\" cannot be opened because of the working "
                                         "database %2: %3. Nothing was changed.")
                              .arg(shownPath(path), shownPath(Program.WorkDBPath), check.reason));
        return false;
    }
    if (check.fault == DocumentCheck::Fault::NotADocument) {
        warnAboutDocument(QStringLiteral("The file \"%1\" is not a QZV Configuration File: %2. Nothing was changed.")
                              .arg(shownPath(path), check.reason));
        return false;
    }
    if (check.fault != DocumentCheck::Fault::None) {
        warnAboutDocument(QStringLiteral("The file \"%1\" cannot be opened as a QZV Configuration File: %2. Nothing was changed.")
                              .arg(shownPath(path), check.reason));
        return false;
    }

    // Kept until the sequence is through, so that a failure half-way loses nothing.
    const ProgramState before = Program;
    const QString backup = freeBackupPath();
    if (const QString reason = copyFileToFile(Program.WorkDBPath, backup, FileOwner::Program); !reason.isEmpty()) {
        if (toldFolderMoved(backup))
            return false;
        warnAboutDocument(QStringLiteral("The QZV Configuration File \"%1\" could not be opened: the current document "
                                         "cannot be kept aside while it is opened (%2). Nothing was changed.")
                              .arg(shownPath(path), reason));
        return false;
    }
    // Should it have to stay, the copy is the previous document as a Save writes it, and opens again; without
    // that row it still puts the working database back.
    try {
        writeDocumentModelRow(backup);
    } catch (const DbError&) {
        // Silent: the copy serves without it, as said above.
    }

    Program.RMLPath = path;
    Program.RMLFileTitle = QFileInfo(path).fileName();
    Program.Saved = true;
    Program.Edits.opened();
    QString failure;
    bool folderMoved = false;
    try {
        const ReadingFrom reading(copy);
        runOpenSequence();
    } catch (const TemplateError& error) {
        failure = QStringLiteral("The QZV Configuration File \"%1\" could not be opened. %2")
                      .arg(shownPath(path), error.description());
        folderMoved = error.isFolderMoved();
    } catch (const DbError& error) {
        // Told in the box below, with the program's own file when that one failed.
        failure = QStringLiteral("The QZV Configuration File \"%1\" could not be opened%2.")
                      .arg(shownPath(path), becauseOfProgramFile(error));
        folderMoved = error.isFolderMoved();
    }
    // Moved since the copy was kept aside: nothing can be put back there, nor written. The copy stays in the
    // folder this copy of QZV started on.
    if (folderMoved) {
        Program = before;
        showProgramFolderMoved();
        return false;
    }
    if (!failure.isEmpty()) {
        Program = before;
        // A write cut short may have left a journal, which must not be replayed into the kept document.
        // Kept when it cannot be put back: it is then the only copy of the document, which no later open overwrites.
        if (const QString reason = replaceDatabaseFile(backup, Program.WorkDBPath); !reason.isEmpty()) {
            // What the working database holds is neither document: a Save must not pass it off as the previous one.
            Program.RMLFileTitle.clear();
            Program.Saved = false;
            failure += QStringLiteral(" The working database could not be put back as it was (%1): the previous "
                                      "document is in %2. The current document is unsaved and has no name.")
                           .arg(reason, shownPath(backup));
        } else {
            failure += QStringLiteral(" The previous document is kept.");
            QFile::remove(backup);
        }
        refreshMainWindow();
        warnAboutDocument(failure);
        return false;
    }
    QFile::remove(backup);
    // Told over the document they belong to, as a failure is over the one kept.
    if (!check.unshownLabels.isEmpty()) {
        refreshMainWindow();
        warnAboutDocument(unshownLabelsNote(check.unshownLabels));
    }
    return true;
}

void Open_Copy_Channels()
{
    QList<ChannelRow> channels;
    {
        Database doc(documentSource(), Database::Access::ReadOnly);
        channels = ChannelTable(doc).storedRows();
    }
    if (channels.isEmpty())
        return;
    Reset_Channel_Map();
    Database work(Program.WorkDBPath);
    ChannelTable table(work);
    for (const ChannelRow& row : channels)
        table.insert(row);
    Program.MapPresent = true;
    Program.ChannelCount = table.count();
}

void Open_Copy_Raw()
{
    Clear_Raw();
    Program.FileHasTVSetup = false;
    Database doc(documentSource(), Database::Access::ReadOnly);
    const int fields = rawFieldCount(doc);
    if (fields == 0)
        throw DbError(QStringLiteral("The document has no table raw"));
    if (fields >= RawFieldsWithNVRAM)
        Program.FileHasTVSetup = true;

    if (!InstallTable(doc).firstHasValue()) {
        Program.FileHasInstall = false;
        return;
    }
    Program.FileHasInstall = true;
    int chassis = 0;
    int version = 255;
    if (fields < RawFieldsWithModel) {
        Program.MenuItemZero = 0;
    } else {
        const bool withNVRAM = fields >= RawFieldsWithNVRAM;
        const std::optional<RawModel> model = lastRawModel(doc, withNVRAM);
        if (!model)
            throw DbError(QStringLiteral("The document's raw has no row"));
        Program.MenuItemZero = model->MenuItemZero;
        chassis = model->ChassisID;
        version = withNVRAM ? model->HVMNVRAMVer : Get_NVRAM_Version(chassis);
    }
    // The template is checked before the values are reset.
    takeModel(chassis, version);
    Reset_Install();
    Load_IM_Template();
}

void Open_Copy_Install()
{
    QList<InstallRow> items;
    {
        Database doc(documentSource(), Database::Access::ReadOnly);
        items = InstallTable(doc).documentRows();
    }
    if (items.isEmpty())
        return;
    Database work(Program.WorkDBPath);
    InstallTable install(work);
    const QList<InstallRow> targets = install.rows();
    if (items.size() > targets.size())
        throw DbError(QStringLiteral("The document has more installer items than the working database"));

    for (qsizetype i = 0; i < targets.size(); ++i) {
        const InstallRow& target = targets.at(i);
        if (i >= items.size()) {
            install.setValue(target.rowid, target.InsDefault);
            continue;
        }
        const InstallRow& item = items.at(i);
        QVariant value = target.InsDefault;
        if (!item.InsVal.isNull()) {
            value = item.InsVal;
            Program.InstallPresent = true;
        }
        if (item.inactive())
            value = target.InsDefault;
        install.setValueAndFlag(target.rowid, value, storedFlag(item.Iactive));
    }
}

void Open_Copy_TVSetup()
{
    QList<TVSetupValue> values = documentValues<TVSetupTable>();
    if (values.isEmpty() || values.constFirst().TVVal.isNull())
        return;
    Reset_TV_Setup();
    for (TVSetupValue& value : values)
        value.Tactive = storedFlag(value.Tactive);
    Database work(Program.WorkDBPath);
    TVSetupTable(work).setValues(values);
}

void Open_Copy_AuxLabels()
{
    const QList<AuxLabelValue> values = documentValues<AuxLabelTables>();
    if (values.isEmpty() || values.constFirst().InsVal.isNull())
        return;
    Reset_Aux_Labels();
    Database work(Program.WorkDBPath);
    AuxLabelTables(work).setValues(values);
}

} // namespace qzv
