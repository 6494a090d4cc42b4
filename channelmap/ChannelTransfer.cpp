#include "channelmap/ChannelTransfer.h"

#include "channelmap/ChannelRecords.h"
#include "core/CardLink.h"
#include "core/CardPages.h"
#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Documents.h"
#include "core/MainView.h"
#include "core/PageQueue.h"
#include "core/PageRead.h"
#include "core/Pause.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "core/TransferGuard.h"


namespace qzv {
namespace {

const QString CrLf = QStringLiteral("\r\n");
constexpr int RestMaximum = 30;

void showInvalidChannelMap() { msgBox(QStringLiteral("Invalid Channel Map")); }

// The card's status page (page 64, or 63 on older cards); false when the link failed.
bool readStatusPage() { return readCardPage(QStringLiteral("LastPage"), StatusPage); }

void progressAtRest(MainView& view)
{
    view.setProgressValue(0);
    view.setProgressRange(0, RestMaximum);
}

// The box of a failed Read or Write ("Read" / "Write"), then the frame and the bar at rest.
void communicationFailure(MainView& view, const QString& transfer)
{
    msgBox(QStringLiteral("Unable to '%1' Channel Map.").arg(transfer) + CrLf + CrLf +
               QStringLiteral("Check QZV device connection or status."),
           MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Communication Error"));
    view.setCmdFrameEnabled(true);
    Clean_Up();
    progressAtRest(view);
}

int channelRows()
{
    Database work(Program.WorkDBPath);
    return ChannelTable(work).count();
}

// A Read that did not replace the table leaves the document's count and flag
// as the table says, not as the card said.
void restoreDocumentCount()
{
    try {
        Program.ChannelCount = channelRows();
        Program.MapPresent = Program.ChannelCount > 0;
    } catch (const DbError&) {
        // Silent: the count stays as the card gave it, beside the box of the failure that led here.
    }
}

// New's question when the map holds the user's edits, before the transfer holds the windows.
bool editedMapMayBeReplaced(MainView& view, bool learning)
{
    return editsMayBeReplaced(DocumentHalf::ChannelMap, learning, [&view] { view.Check_RML_Status(); });
}

// The Read without its question: also the second half of the Learn.
void readChannelMap(MainView& view)
{
    const TransferScope transfer;
    if (transfer.refused())
        return;
    const auto communicationFailure = [&view] { qzv::communicationFailure(view, QStringLiteral("Read")); };

    Program.Saved = false;
    view.setCmdFrameEnabled(false);
    Program.MapPresent = false;

    if (!readStatusPage()) {
        restoreDocumentCount();
        communicationFailure();
        return;
    }

    const int count = Program.ChannelCount;
    if (count == 0) {
        Clean_Up();
        if (!Program.NewStatusPage)
            msgBox(QStringLiteral("Empty Channel Map"));
        else
            msgBox(QStringLiteral("\tThe connected device is not in QZV mode.") + CrLf +
                       QStringLiteral("To put the device in QZV mode 'Write' a QZV Channel Map first."),
                   MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Error: Device mode"));
        restoreDocumentCount();
    } else if (count <= MaxChannels) {
        Reset_Channel_Map();
        view.LVW_MAP();
        view.Check_RML_Status();
        const int last = Calc_Pages(count);
        if (!Program.Learning)
            view.setProgressRange(0, last + 1);
        Program.Operation = QStringLiteral("ChannelMap");
        for (int p = 0; p <= last; ++p) {
            int channelPage = p;
            Read_Page(channelPage);
            if (Program.CommError) {
                // The table was emptied: so is the document's count.
                restoreDocumentCount();
                view.Check_RML_Status();
                communicationFailure();
                return;
            }
        }
        Clean_Up();
        if (Channel_Map_In()) {
            Program.Edits.read(DocumentHalf::ChannelMap);
        } else {
            // Nothing of the card's map was kept: the count follows the table, and File > Write stops.
            Program.CommError = true;
            restoreDocumentCount();
        }
        view.LVW_MAP();
        view.Check_RML_Status();
        view.setProgressValue(view.progressMaximum());
        Pause(0.5);
    } else {
        Clean_Up();
        showInvalidChannelMap();
        restoreDocumentCount();
    }

    if (Program.Learning)
        return;
    progressAtRest(view);
    view.setCmdFrameEnabled(true);
}

} // namespace

void channelMapRead(MainView& view)
{
    if (editedMapMayBeReplaced(view, false))
        readChannelMap(view);
}

void channelMapWrite(MainView& view, const std::function<bool()>& beforeSending)
{
    const TransferScope transfer;
    if (transfer.refused())
        return;
    const auto communicationFailure = [&view] { qzv::communicationFailure(view, QStringLiteral("Write")); };
    // Ends without touching the card; File > Write must not go on either.
    const auto refuse = [&view] {
        Program.CommError = true;
        view.setCmdFrameEnabled(true);
    };
    const auto storeFailure = [&refuse](const DbError& error) {
        reportChannelMapStoreFailure(error);
        refuse();
    };

    view.setCmdFrameEnabled(false);
    try {
        Program.ChannelCount = channelRows();
        // More rows than the card holds would run into the installer pages.
        if (Program.ChannelCount > MaxChannels) {
            showInvalidChannelMap();
            refuse();
            return;
        }
        Clear_Raw();
    } catch (const DbError& error) {
        // Its box names the working database and why.
        storeFailure(error);
        return;
    }
    const int count = Program.ChannelCount;
    // A map ending on page 57 shares it with the controller's NVRAM version:
    // the rest of that page goes back as the card holds it, read into its
    // place before the image is laid over the start of it.
    const bool sharesNVRAMPage = count != 0 && Calc_Pages(count) == NVRAMPage;
    if (sharesNVRAMPage && !readCardPage(QStringLiteral("ChannelMap"), NVRAMPage)) {
        communicationFailure();
        return;
    }

    if (count != 0) {
        if (!Channel_Map_Out()
            || !Build_Raw_Channel_Map(sharesNVRAMPage ? LastPageRest::AsRead : LastPageRest::Filled)) {
            refuse();
            return;
        }
    } else {
        if (msgBox(QStringLiteral("There are No Entries in the Channel Map. Continue?"), MsgButtons::OkCancel,
                   MsgIcon::None, QStringLiteral("No Mapped Channels")) != MsgAnswer::Ok) {
            view.setCmdFrameEnabled(true);
            return;
        }
        Program.MapPresent = true;
    }

    if (!readStatusPage()) {
        communicationFailure();
        return;
    }
    // The card's count never replaces the count of the rows being written.
    Program.ChannelCount = count;
    if (beforeSending && !beforeSending()) {
        refuse();
        progressAtRest(view);
        return;
    }

    int maximum = Calc_Pages(Program.ChannelCount) + 2;
    if (Program.NewStatusPage && Program.PageImage[StatusChannelCountByte].value_or(0) == 0)
        maximum *= 2;
    view.setProgressRange(0, maximum);

    Program.PageImage[StatusChannelCountByte] = static_cast<std::uint8_t>(Program.ChannelCount);
    int statusPage = StatusPage;
    try {
        Build_Raw_Status(statusPage);
        Raw_Checksum_Calc();
    } catch (const DbError& error) {
        // Its box names the working database and why.
        storeFailure(error);
        return;
    }
    Send_Raw();
    if (Program.CommError) {
        communicationFailure();
        return;
    }
    // The card holds the map as the user left it.
    Program.Edits.written(DocumentHalf::ChannelMap);
    view.setProgressValue(view.progressMaximum());
    Pause(0.5);
    view.enableTimer2();
    progressAtRest(view);
    view.setCmdFrameEnabled(true);
}

void channelMapLearn(MainView& view)
{
    // Only the map is retrieved: the installer values stay as they are.
    if (!editedMapMayBeReplaced(view, true))
        return;
    const TransferScope transfer;
    if (transfer.refused())
        return;
    const QString tab = QStringLiteral("\t");
    const QString question =
        QStringLiteral("This operation will update the QZV device with the TV's mapped channels and Installer Menu "
                       "settings.") +
        CrLf + tab.repeated(3) + QStringLiteral("This may take a couple of minutes to complete.") + CrLf + CrLf +
        QStringLiteral("Logical channels numbers, starting at 0 (zero), will be assigned to the TV's channels as they "
                       "are retrieved!") +
        CrLf + tab + QStringLiteral("     Only this newly created QZV Channel Map will be retrieved into the application.") +
        CrLf + CrLf + tab.repeated(4) + QStringLiteral("   Continue operation?");

    if (msgBox(question, MsgButtons::YesNo, MsgIcon::None, QStringLiteral("Learn & Retieve TV Mapped Channels")) ==
        MsgAnswer::Yes) {
        view.setCmdFrameEnabled(false);
        Program.MapPresent = false;
        if (!readStatusPage()) {
            restoreDocumentCount();
        } else {
            view.setProgressRange(0, view.progressMaximum() + Calc_Pages(Program.ChannelCount));
            Program.Mode = 2;
            Program.CmdByte = 0xF0;
            Program.DataByte = 0x10;
            Program.Learning = true;
            Program.Operation = QStringLiteral("Learn");
            Comm_Send(Program.CmdByte, Program.DataByte, Program.Mode);
            if (!Program.CommError) {
                Program.Edits.learned();
                readChannelMap(view);
            } else {
                restoreDocumentCount();
            }
        }
    }
    // On every way out, also after a failed status read or learn command.
    Program.Learning = false;
    progressAtRest(view);
    view.setCmdFrameEnabled(true);
}

} // namespace qzv
