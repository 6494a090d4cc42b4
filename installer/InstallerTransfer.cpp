#include "installer/InstallerTransfer.h"

#include "core/CardLink.h"
#include "core/CardPages.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Documents.h"
#include "core/Initial.h"
#include "core/InstallTable.h"
#include "core/MainView.h"
#include "core/PageQueue.h"
#include "core/PageRead.h"
#include "core/Pause.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "core/TransferGuard.h"
#include "installer/InstallerLayout.h"
#include "installer/InstallerPages.h"
#include "installer/WorkingItems.h"

#include <optional>

namespace qzv::installer {
namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Tab = QStringLiteral("\t");
const QString InstallerTitle = QStringLiteral("Error: Installer Menu Configuration");
constexpr int NewCard = 255;            // a card without chassis identity
constexpr int InvalidMenu = 255;        // byte 0 of the first installer page
constexpr int WindowProgressMaximum = 7;
constexpr int LearnProgressMaximum = 30;

std::uint8_t image(int index) { return Program.PageImage[std::size_t(index)].value_or(0); }

void box(const QString& text, MsgIcon icon, const QString& title, MsgButtons buttons = MsgButtons::Ok)
{
    msgBox(text, buttons, icon, title);
}

QString notInQzvMode()
{
    return Tab + QStringLiteral("The connected device is not in QZV mode.") + CrLf +
           QStringLiteral("To put the device in QZV mode 'Write' a QZV Channel Map first.");
}

void showFirmwareWarning()
{
    box(QStringLiteral("For optimum configuration of this Model, the QZV card's firmware may need to be updated.") +
            CrLf + QStringLiteral("To avoid seeing this message in the future, update QZV card's firmware."),
        MsgIcon::Exclamation, QStringLiteral("Warning! Update QZV card firmware"));
}

void showCommunicationError(const QString& transfer)
{
    box(QStringLiteral("Unable to '%1' Installer Menu.").arg(transfer) + CrLf + CrLf +
            QStringLiteral("Check QZV device connection or status."),
        MsgIcon::Exclamation, QStringLiteral("Communication Error"));
}

// The status page, with the card's channel count left alone; false when the link failed.
bool readStatus()
{
    Program.MapPresent = true;
    return readCardPage(QStringLiteral("LastPage"), StatusPage);
}

// A page-64 card without channel entries has never been given a map.
bool notInQzvModeCard() { return Program.NewStatusPage && image(StatusChannelCountByte) == 0; }

void assumeNvramVersion() { Program.CardNVRAMVer = Get_NVRAM_Version(Program.CardChassisID); }

// Page 57's version, or the model's when the card gives none; the firmware box for chassis 42.
bool readNvramVersion()
{
    if (!readCardPage(QStringLiteral("HVMNVRAMVer"), NVRAMPage))
        return false;
    if (Program.CardNVRAMVer == 0 || Program.CardNVRAMVer == 255) {
        assumeNvramVersion();
        if (Program.CardChassisID == 42)
            showFirmwareWarning();
    }
    return true;
}

// The status queries of a Read or Write, each failure with its box; false ends the transfer.
bool queryCard(const QString& transfer, const QString& modeTitle)
{
    if (!readStatus()) {
        showCommunicationError(transfer);
        return false;
    }
    if (notInQzvModeCard()) {
        Clean_Up();
        box(notInQzvMode(), MsgIcon::Exclamation, modeTitle);
        return false;
    }
    if (!readNvramVersion()) {
        showCommunicationError(transfer);
        return false;
    }
    return true;
}

void progressToMaximum()
{
    mainView().setProgressValue(mainView().progressMaximum());
    Pause(0.5);
}

enum class ReadStep { Stored, Failed };

// How far a Read got towards replacing the document's values, also when a
// failure throws: once `reset` is set the values may have changed; `before`
// holds the variables from before the card's model was taken, `items` the
// Install rows from before the reset.
struct ReadProgress {
    std::optional<ProgramState> before;
    std::optional<QList<QVariantList>> items;
    bool reset = false;
};

// Steps 2 to 8 of the Read; the caller ends it.
ReadStep readInstallerPages(InstallerTransferView& view, ReadProgress& progress)
{
    if (!Program.Learning && !queryCard(QStringLiteral("Read"), QStringLiteral("Error: Device mode")))
        return ReadStep::Failed;
    if (Program.CardChassisID == NewCard) {
        box(QStringLiteral("Invalid Chassis ID"), MsgIcon::None, DefaultTitle);
        return ReadStep::Failed;
    }
    progress.before = Program;
    // The template maker replaces the model's template: it need not be usable yet.
    takeModel(Program.CardChassisID, Program.CardNVRAMVer,
              view.creatingTemplate() ? TemplateCheck::Skipped : TemplateCheck::Required);
    view.rebuildBacklightList(Program.CardChassisID, Program.CardNVRAMVer);

    progress.reset = true;
    progress.items = installItems();
    Reset_Install();
    view.updateStatus();
    if (!view.creatingTemplate()) {
        Load_IM_Template();
        view.setTemplateEnabled(Program.TemplateLoaded || Program.FactoryMode);
    }

    const int last = Program.NewStatusPage ? InstallerLastPositionalPage : InstallerLastPairsPage;
    for (int page = InstallerFirstPage; page <= last; ++page) {
        if (!readCardPage(QStringLiteral("InstallerMenu"), page)) {
            showCommunicationError(QStringLiteral("Read"));
            return ReadStep::Failed;
        }
        if (page == InstallerFirstPage && image(0) == InvalidMenu) {
            box(QStringLiteral("Invalid data retrieved from card"), MsgIcon::Exclamation,
                QStringLiteral("Data Invalid"));
            return ReadStep::Failed;
        }
    }

    if (Program.NewStatusPage)
        Store_Item_Positional();
    else
        Store_Item_Pairs();
    if (!view.creatingTemplate())
        view.loadControlValues();
    progressToMaximum();
    return ReadStep::Stored;
}

// A failure once the Read began to replace the values. When they are as they
// were, so is the model: the card's never stands over values that were not
// stored. Otherwise the document holds the card's model and what is left.
void readFailedPartWay(InstallerTransferView& view, const ReadProgress& progress, const DbError& error)
{
    // A refused template says so in a sentence of its own.
    QString text = dynamic_cast<const TemplateError*>(&error)
                       ? error.description()
                       : QStringLiteral("The Installer Menu values of the QZV card cannot be stored in the working "
                                        "database %1: %2.")
                             .arg(shownPath(Program.WorkDBPath), error.reason());
    if (!progress.items || installItemsAre(*progress.items)) {
        putModelBack(*progress.before);
        Program.TemplateLoaded = progress.before->TemplateLoaded;
        Program.InstallPresent = progress.before->InstallPresent;
        view.rebuildBacklightList(Program.ChassisID, Program.HVMNVRAMVer);
        text += QStringLiteral(" Nothing was read: the Installer Menu values are as they were.");
    } else {
        recountInstallPresent();
        text += CrLf + emptiedValuesNote(Program.InstallPresent ? Emptied::Some : Emptied::All);
    }
    view.updateStatus();
    if (!toldFolderMoved(error))
        box(text, MsgIcon::Exclamation, InstallerTitle);
}

// The box of a write refused for items without a value; `outcome` says what was not written.
void refuseItemsWithoutValue(const std::vector<int>& missing, const QString& outcome)
{
    Database work(Program.WorkDBPath, Database::Access::ReadOnly);
    const std::vector<int> withoutEditor = InstallTable(work).itemsWithoutEditor(missing);
    box(QStringLiteral("These Installer Menu items have no value: %1. %2").arg(itemNumbers(missing), outcome) + CrLf +
            missingValuesAdvice(withoutEditor, QStringLiteral("'Write' again")),
        MsgIcon::Exclamation, InstallerTitle);
}

enum class ChassisCheck { Write, Stop };

// The loaded values' chassis against the card's; the first matching case decides.
ChassisCheck checkChassis()
{
    const int loaded = Program.ChassisID;
    const int card = Program.CardChassisID;
    if (loaded == 0 && card == NewCard) {
        box(QStringLiteral("A 'Write' to a 'New' card requires a valid Chassis ID, No Chassis ID found.") + CrLf +
                QStringLiteral("Install card in TV and 'Read' Installer Menu to obtain Chassis ID, then save file"),
            MsgIcon::Exclamation, QStringLiteral("Warning! No Chassis ID"));
        return ChassisCheck::Stop;
    }
    if (loaded == 0) {
        MessageRequest question{QStringLiteral("No Chassis ID found in file.  Cancel and create 'New' file") +
                                    QStringLiteral(" or Confirm this file is for Target and Click OK to continue."),
                                QStringLiteral("Warning! Chassis ID's May Not Match"), MsgIcon::Question,
                                MsgButtons::OkCancel, MsgAnswer::Cancel};
        return msgBox(question) == MsgAnswer::Ok ? ChassisCheck::Write : ChassisCheck::Stop;
    }
    if (card == NewCard)
        return ChassisCheck::Write;   // the new card receives the loaded identity
    if (loaded == card && Program.HVMNVRAMVer <= Program.CardNVRAMVer) {
        if (Program.HVMNVRAMVer < Program.CardNVRAMVer)
            box(QStringLiteral("Saved file may need to be updated with current chassis model information.") + CrLf +
                    QStringLiteral("To avoid seeing this message in the future use correct file or replace file."),
                MsgIcon::Exclamation, QStringLiteral("Warning! File Does Not match Chassis"));
        return ChassisCheck::Write;
    }
    box(QStringLiteral("INVALID OPERATION - Chassis ID (#%1-%2) for currently loaded Installer Menu values does not "
                       "match Chassis ID (#%3-%4) in Target!")
                .arg(loaded)
                .arg(Program.HVMNVRAMVer)
                .arg(card)
                .arg(Program.CardNVRAMVer) +
            CrLf + QStringLiteral("Current Installer Menu values may not be valid for target Model - Operation Terminated"),
        MsgIcon::Exclamation, QStringLiteral("Chassis ID Mismatch"));
    return ChassisCheck::Stop;
}

// The queue of the write: page 57 for a new card, the installer rows, the status page.
std::vector<int> queueInstallerPages()
{
    Clear_Raw();
    if (Program.CardChassisID == NewCard) {
        Program.PageImage[StatusChassisByte] = std::uint8_t(Program.ChassisID);
        Program.PageImage[NVRAMImageIndex] = std::uint8_t(Program.HVMNVRAMVer);
        int nvramPage = NVRAMPage;
        Build_Raw_Status(nvramPage);
    }
    std::vector<int> leftOut;
    if (Program.NewStatusPage)
        Build_Raw_Positional();
    else
        leftOut = Build_Raw_Pairs();
    int statusPage = StatusPage;
    Build_Raw_Status(statusPage);
    Raw_Checksum_Calc();
    return leftOut;
}

// Steps 2 to 8 of the Write; the caller ends it.
WriteResult writeInstallerPages()
{
    if (!Program.InstallPresent) {
        box(QStringLiteral("Please retrieve Installer Menu values from QZV device or Open an existing file."),
            MsgIcon::None, InstallerTitle);
        return WriteResult::NotWritten;
    }
    if (!queryCard(QStringLiteral("Write"), InstallerTitle))
        return WriteResult::NotWritten;
    // An item without a value would reach the card as 0. Checked once the
    // status page has told the card's layout, and before the chassis question,
    // whose answer could not make this write go.
    if (const std::vector<int> missing = itemsWithoutValue(); !missing.empty()) {
        refuseItemsWithoutValue(missing, QStringLiteral("Nothing of the Installer Menu was written to the QZV card."));
        return WriteResult::NotWritten;
    }
    if (checkChassis() == ChassisCheck::Stop)
        return WriteResult::NotWritten;

    std::vector<int> leftOut;
    try {
        leftOut = queueInstallerPages();
    } catch (const DbError& error) {
        // Its box names the working database: nothing was sent.
        if (toldFolderMoved(error))
            return WriteResult::NotWritten;
        box(QStringLiteral("The Installer Menu pages cannot be queued in the working database %1: %2. Nothing of the "
                           "Installer Menu was written to the QZV card.")
                .arg(shownPath(Program.WorkDBPath), error.reason()),
            MsgIcon::Exclamation, InstallerTitle);
        return WriteResult::NotWritten;
    }
    Send_Raw();
    if (Program.CommError) {
        showCommunicationError(QStringLiteral("Write"));
        return WriteResult::NotWritten;
    }
    if (!leftOut.empty()) {
        // An older card holds 48 pairs: the write must not pass for complete.
        box(QStringLiteral("This QZV card holds at most %1 Installer Menu items.").arg(InstallerPairsLayout::MaxPairs) +
                CrLf + QStringLiteral("These items were not written: ") + itemNumbers(leftOut),
            MsgIcon::Exclamation, QStringLiteral("Warning! Installer Menu Not Complete"));
        return WriteResult::Incomplete;
    }
    // The card holds every value as the user left it.
    Program.Edits.written(DocumentHalf::Installer);
    progressToMaximum();
    return WriteResult::Written;
}

// What the read after a learn would refuse for the model already read,
// found before the card takes the television's map and menu.
bool refusedBeforeLearning(const InstallerTransferView& view)
{
    if (Program.CardChassisID == NewCard) {
        box(QStringLiteral("Invalid Chassis ID"), MsgIcon::None, DefaultTitle);
        return true;
    }
    if (view.creatingTemplate())
        return false;
    try {
        checkModelTemplate(Program.CardChassisID, Program.CardNVRAMVer);
    } catch (const TemplateError& refusal) {
        if (toldFolderMoved(refusal))
            return true;
        box(refusal.description() +
                QStringLiteral(" The QZV card was not told to learn: nothing has changed on the card or in the "
                               "Installer Menu values."),
            MsgIcon::Exclamation, QStringLiteral("Installer Menu Template"));
        return true;
    }
    return false;
}

// The Read without its question: also the second half of the Learn.
bool readInstaller(InstallerTransferView& view)
{
    const TransferScope transfer;
    if (transfer.refused())
        return false;
    Program.Saved = false;
    view.setButtonFrameEnabled(false);
    ReadStep step = ReadStep::Failed;
    ReadProgress progress;
    bool folderMoved = false;
    try {
        step = readInstallerPages(view, progress);
    } catch (const TemplateError& refusal) {
        folderMoved = refusal.isFolderMoved();
        if (progress.reset)
            readFailedPartWay(view, progress, refusal);
        else if (!toldFolderMoved(refusal))
            box(refusal.description() + QStringLiteral(" Nothing was read: the Installer Menu values are as they were."),
                MsgIcon::Exclamation, QStringLiteral("Installer Menu Template"));
    } catch (const DbError& error) {
        // Its box says what the values are now, or that nothing was read.
        folderMoved = error.isFolderMoved();
        if (progress.reset)
            readFailedPartWay(view, progress, error);
        else
            showDbError(error);
    }
    // A Read that failed once the values were emptied shows them as they are now, not the last card's; none can be
    // read from a program folder that has moved, which its box has told.
    if (step == ReadStep::Failed && progress.reset && !view.creatingTemplate() && !folderMoved)
        view.loadControlValues();
    if (!Program.Learning) {
        mainView().setProgressValue(0);
        view.setButtonFrameEnabled(true);
    }
    if (step != ReadStep::Stored)
        return false;
    Program.Edits.read(DocumentHalf::Installer);
    return true;
}

// New's question when the installer values hold the user's edits, before the transfer holds the windows.
bool editedValuesMayBeReplaced(InstallerTransferView& view, bool learning)
{
    return editsMayBeReplaced(DocumentHalf::Installer, learning, [&view] { view.updateStatus(); });
}

// The learn command, then the read of what the card took (no status queries of its own).
bool learnThenRead(InstallerTransferView& view)
{
    Program.Operation = QStringLiteral("Learn");
    Program.Mode = 2;
    Program.CmdByte = CardLearn;
    Program.DataByte = 0x10;
    Program.Learning = true;
    Comm_Send(Program.CmdByte, Program.DataByte, Program.Mode);
    if (Program.CommError)
        return false;
    Program.Edits.learned();
    return readInstaller(view);
}

} // namespace

bool Get_Installer(InstallerTransferView& view) { return editedValuesMayBeReplaced(view, false) && readInstaller(view); }

WriteResult Send_Installer(InstallerTransferView& view)
{
    const TransferScope transfer;
    if (transfer.refused())
        return WriteResult::NotWritten;
    view.setButtonFrameEnabled(false);
    WriteResult result = WriteResult::NotWritten;
    try {
        result = writeInstallerPages();
    } catch (const DbError& error) {
        // Told in a box, in the data store's words.
        showDbError(error);
    }
    mainView().setProgressValue(0);
    view.setButtonFrameEnabled(true);
    Program.WriteAll = false;
    return result;
}

bool installerValuesComplete()
{
    if (!Program.InstallPresent)
        return true;
    try {
        const std::vector<int> missing = itemsWithoutValue();
        if (missing.empty())
            return true;
        refuseItemsWithoutValue(missing, QStringLiteral("Nothing was written to the QZV card."));
    } catch (const DbError& error) {
        // Told in a box, in the data store's words.
        showDbError(error);
    }
    return false;
}

bool Learn_Installer(InstallerTransferView& view)
{
    // Only the installer values are retrieved: the channel map stays as it is.
    if (!editedValuesMayBeReplaced(view, true))
        return false;
    const TransferScope transfer;
    if (transfer.refused())
        return false;
    const QString question =
        QStringLiteral("This operation will update the QZV device with the TV's Installer Menu settings and mapped "
                       "channels.") +
        CrLf + Tab.repeated(3) + QStringLiteral("This may take a couple of minutes to complete.") + CrLf + CrLf + Tab +
        QStringLiteral("     Only the TV's Installer Menu settings will be retrieved into the Application.") + CrLf +
        QStringLiteral("Logical channels numbers, starting at 0 (zero), will be assigned to the TV's channels as they "
                       "are retrieved!") +
        CrLf + CrLf + Tab.repeated(4) + QStringLiteral("   Continue operation?");

    bool stored = false;
    if (msgBox(question, MsgButtons::YesNo, MsgIcon::None, QStringLiteral("Learn & Retieve TV Installer Menu settings")) ==
        MsgAnswer::Yes) {
        view.setButtonFrameEnabled(false);
        mainView().setProgressRange(0, LearnProgressMaximum);
        try {
            if (readStatus()) {
                if (notInQzvModeCard()) {
                    Clean_Up();
                    box(notInQzvMode(), MsgIcon::Exclamation, InstallerTitle);
                } else if (readCardPage(QStringLiteral("HVMNVRAMVer"), NVRAMPage)) {
                    if (Program.CardNVRAMVer == 0)
                        assumeNvramVersion();
                    stored = !refusedBeforeLearning(view) && learnThenRead(view);
                }
            }
        } catch (const DbError& error) {
            // Told in a box, in the data store's words.
            showDbError(error);
        }
    }
    // On every way out, also after a failed status read or learn command.
    Program.Learning = false;
    mainView().setProgressRange(0, WindowProgressMaximum);
    mainView().setProgressValue(0);
    view.setButtonFrameEnabled(true);
    return stored;
}

} // namespace qzv::installer
