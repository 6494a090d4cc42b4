// The main window's channel list and its transfer buttons.
#include "app/frmMain.h"

#include "channelmap/ChannelList.h"
#include "channelmap/ChannelRecords.h"
#include "channelmap/frmMapEditor.h"
#include "core/CardLink.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/PageQueue.h"
#include "core/PageRead.h"
#include "core/Pause.h"
#include "core/ProgramState.h"
#include "core/Reset.h"

#include <QFrame>
#include <QProgressBar>
#include <QTreeWidget>

namespace qzv {
namespace {

const QString CrLf = QStringLiteral("\r\n");
constexpr int StatusPage = 64;
constexpr int RestMaximum = 30;

void showInvalidChannelMap() { msgBox(QStringLiteral("Invalid Channel Map")); }

// The card's status page (page 64, or 63 on older cards); false when the link failed.
bool readStatusPage()
{
    Program.Operation = QStringLiteral("LastPage");
    int page = StatusPage;
    Read_Page(page);
    return !Program.CommError;
}

void progressAtRest(QProgressBar* bar)
{
    bar->setValue(0);
    bar->setMaximum(RestMaximum);
}

// The box of a failed Read or Write ("Read" / "Write"), then the frame and the bar at rest.
void communicationFailure(frmMain& window, const QString& transfer)
{
    msgBox(QStringLiteral("Unable to '%1' Channel Map.").arg(transfer) + CrLf + CrLf +
               QStringLiteral("Check QZV device connection or status."),
           MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Communication Error"));
    window.CmdFrame->setEnabled(true);
    Clean_Up();
    progressAtRest(window.Progressbar1);
}

int channelRows()
{
    Database work(Program.WorkDBPath);
    return work.rowCount(QStringLiteral("Cannel_Map"));
}

// A Read that did not replace the table leaves the document's count and flag
// as the table says, not as the card said.
void restoreDocumentCount()
{
    try {
        Program.ChannelCount = channelRows();
        Program.MapPresent = Program.ChannelCount > 0;
    } catch (const DbError&) {
    }
}

} // namespace

void frmMain::LVW_MAP()
{
    loadChannelRows(lvwChannelMap);
    if (lvwChannelMap->topLevelItemCount() > 0) {
        lvwChannelMap->setEnabled(true);
        ItemClicked = false;
        lvwChannelMap->clearSelection();
        lvwChannelMap->setCurrentItem(nullptr);
    } else {
        lvwChannelMap->setEnabled(false);
    }
}

void frmMain::cmdGet_Channel_Map_Click()
{
    const auto communicationFailure = [this] { qzv::communicationFailure(*this, QStringLiteral("Read")); };

    Program.Saved = false;
    CmdFrame->setEnabled(false);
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
        LVW_MAP();
        Check_RML_Status();
        const int last = Calc_Pages(count);
        if (!Program.Learning)
            Progressbar1->setMaximum(last + 1);
        Program.Operation = QStringLiteral("ChannelMap");
        for (int p = 0; p <= last; ++p) {
            int channelPage = p;
            Read_Page(channelPage);
            if (Program.CommError) {
                // The table was emptied: so is the document's count.
                restoreDocumentCount();
                Check_RML_Status();
                communicationFailure();
                return;
            }
        }
        Clean_Up();
        Channel_Map_In();
        LVW_MAP();
        Check_RML_Status();
        Progressbar1->setValue(Progressbar1->maximum());
        Pause(0.5);
    } else {
        Clean_Up();
        showInvalidChannelMap();
        restoreDocumentCount();
    }

    if (Program.Learning)
        return;
    progressAtRest(Progressbar1);
    CmdFrame->setEnabled(true);
}

void frmMain::cmdSend_Channel_Map_Click()
{
    const auto communicationFailure = [this] { qzv::communicationFailure(*this, QStringLiteral("Write")); };
    // Ends without touching the card; File > Write must not go on either.
    const auto refuse = [this] {
        Program.CommError = true;
        CmdFrame->setEnabled(true);
    };
    const auto storeFailure = [&refuse](const DbError& error) {
        reportChannelMapStoreFailure(error);
        refuse();
    };

    CmdFrame->setEnabled(false);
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
        storeFailure(error);
        return;
    }
    const int count = Program.ChannelCount;

    if (count != 0) {
        if (!Channel_Map_Out() || !Build_Raw_Channel_Map()) {
            refuse();
            return;
        }
    } else {
        if (msgBox(QStringLiteral("There are No Entries in the Channel Map. Continue?"), MsgButtons::OkCancel,
                   MsgIcon::None, QStringLiteral("No Mapped Channels")) != MsgAnswer::Ok) {
            CmdFrame->setEnabled(true);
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

    int maximum = Calc_Pages(Program.ChannelCount) + 2;
    if (Program.NewStatusPage && Program.PageImage[29].value_or(0) == 0)
        maximum *= 2;
    Progressbar1->setMaximum(maximum);

    Program.PageImage[29] = static_cast<std::uint8_t>(Program.ChannelCount);
    int statusPage = StatusPage;
    try {
        Build_Raw_Status(statusPage);
        Raw_Checksum_Calc();
    } catch (const DbError& error) {
        storeFailure(error);
        return;
    }
    Send_Raw();
    if (Program.CommError) {
        communicationFailure();
        return;
    }
    Progressbar1->setValue(Progressbar1->maximum());
    Pause(0.5);
    enableTimer2();
    progressAtRest(Progressbar1);
    CmdFrame->setEnabled(true);
}

void frmMain::CmdLearn_Click()
{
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
        CmdFrame->setEnabled(false);
        Program.MapPresent = false;
        if (!readStatusPage()) {
            restoreDocumentCount();
        } else {
            Progressbar1->setMaximum(Progressbar1->maximum() + Calc_Pages(Program.ChannelCount));
            Program.Mode = 2;
            Program.CmdByte = 0xF0;
            Program.DataByte = 0x10;
            Program.Learning = true;
            Program.Operation = QStringLiteral("Learn");
            Comm_Send(Program.CmdByte, Program.DataByte, Program.Mode);
            if (!Program.CommError)
                cmdGet_Channel_Map_Click();
            else
                restoreDocumentCount();
        }
    }
    // On every way out, also after a failed status read or learn command.
    Program.Learning = false;
    progressAtRest(Progressbar1);
    CmdFrame->setEnabled(true);
}

void frmMain::cmdEdit_Map_Click()
{
    if (lvwChannelMap->topLevelItemCount() > 0) {
        QTreeWidgetItem* top = lvwChannelMap->itemAt(0, 0);
        if (!top)
            top = lvwChannelMap->topLevelItem(0);
        Program.SelLogical = top->text(0);
    }
    showMapEditor(*this);
}

void frmMain::lvwChannelMap_ItemClick(QTreeWidgetItem* item)
{
    QTreeWidgetItem* selected = lvwChannelMap->currentItem();
    if (!selected)
        selected = item;
    if (!selected)
        return;
    Program.SelLogical = selected->text(0);
    ItemClicked = true;
}

void frmMain::lvwChannelMap_DblClick()
{
    if (!ItemClicked)
        return;
    showMapEditor(*this);
}

} // namespace qzv
