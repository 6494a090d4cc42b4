/*
 * The main window builds its controls, then registers itself as the MainView and as the ChannelMap
 * main window, so other parts reach it through those hooks rather than by type. Menu and button
 * handlers mostly hand off to free functions for documents, transfers and other windows, passing
 * this window as the view. Check_RML_Status reads Program's document flags into the labels and the
 * File menu, and LVW_MAP rebuilds the list and clears ItemClicked. Closing goes through
 * closeEvent, which first lets a running transfer hold the close and then asks the save questions
 * in Form_Unload.
 */
#include "app/frmMain.h"

#include "app/WriteAll.h"
#include "appliance/RXQFile.h"
#include "appliance/frmRXQ.h"
#include "channelmap/ChannelList.h"
#include "channelmap/ChannelTransfer.h"
#include "channelmap/frmMapEditor.h"
#include "core/Dialogs.h"
#include "core/Documents.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "core/TelevisionClock.h"
#include "core/TransferGuard.h"
#include "core/frmProperties.h"
#include "core/frmSerialize.h"
#include "core/frmSplash.h"
#include "installer/frmInstall.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qzv {
namespace {

// The frmMain whose constructor ran last; its destructor resets this to null.
frmMain* loadedMain = nullptr;

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("QZV Channel Map Configuration Utility"));
    // Controls must exist before Form_Load, which uses Progressbar1, CmdSerialize and
    // lvwChannelMap.
    buildControls();
    buildMenus();
    loadedMain = this;
    setMainView(this);
    // Switching back to this window refreshes the list and labels before showing it, because it
    // was only hidden while another window was in front.
    registerMainWindow(MainWindowKind::ChannelMap, [this] {
        LVW_MAP();
        Check_RML_Status();
        show();
    });
    // The other main windows are loaded afresh at every switch.
    registerMainWindow(MainWindowKind::Installer, [] { installer::showInstallerWindow(); });
    registerMainWindow(MainWindowKind::Appliance, [] { showApplianceWindow(); });
    Form_Load();
}

frmMain::~frmMain()
{
    // Only the recorded instance clears the hooks, so deleting an older frmMain leaves the
    // registrations of a newer one in place.
    if (loadedMain == this) {
        loadedMain = nullptr;
        setMainView(nullptr);
        registerMainWindow(MainWindowKind::ChannelMap, {});
        registerMainWindow(MainWindowKind::Installer, {});
        registerMainWindow(MainWindowKind::Appliance, {});
    }
}

frmMain* frmMain::instance() { return loadedMain; }

void frmMain::Form_Load()
{
    // buildCmdFrame hides CmdSerialize, and only FactoryMode shows it again.
    if (Program.FactoryMode)
        CmdSerialize->setVisible(true);
    // This 0..30 range replaces the 0..100 range set in buildChannelFrame.
    Progressbar1->setRange(0, 30);
    Progressbar1->setValue(0);
    Progressbar1->raise();
    Progressbar1->setVisible(true);
    centreOnScreen(this);
    createChannelColumns(lvwChannelMap);
}

// ---- MainView ----

QLabel* frmMain::panelLabel(const QString& key) const
{
    // Keys are compared exactly. An unknown key gives null, so setPanel ignores it and panel
    // returns an empty string.
    if (key == QLatin1String("Settings"))
        return panelSettings_;
    if (key == QLatin1String("Status"))
        return panelStatus_;
    if (key == QLatin1String("Data"))
        return panelData_;
    return nullptr;
}

void frmMain::setPanel(const QString& key, const QString& text)
{
    if (QLabel* label = panelLabel(key))
        label->setText(text);
}

QString frmMain::panel(const QString& key) const
{
    const QLabel* label = panelLabel(key);
    return label ? label->text() : QString();
}

int frmMain::progressValue() const { return Progressbar1->value(); }
void frmMain::setProgressValue(int value) { Progressbar1->setValue(value); }
int frmMain::progressMaximum() const { return Progressbar1->maximum(); }
void frmMain::setProgressRange(int minimum, int maximum) { Progressbar1->setRange(minimum, maximum); }

void frmMain::enableTimer2()
{
    // QTimer::start on a running timer restarts its interval, so starting it only when it is idle
    // keeps the next timeout where it was.
    if (!Timer2->isActive())
        Timer2->start();
}

void frmMain::stopTimer2() { Timer2->stop(); }
bool frmMain::timer2Active() const { return Timer2->isActive(); }
void frmMain::setPrintEnabled(bool enabled) { cmdPrint->setEnabled(enabled); }

void frmMain::setWriteEnabled(bool enabled) { MnuWrite->setEnabled(enabled); }
void frmMain::setNewEnabled(bool enabled) { MnuNew->setEnabled(enabled); }

void frmMain::setCmdFrameEnabled(bool enabled) { CmdFrame->setEnabled(enabled); }

QWidget* frmMain::mainWidget() { return this; }
void frmMain::showMainWindow() { show(); }
void frmMain::hideMainWindow() { hide(); }
QProgressBar* frmMain::borrowProgressBar() { return Progressbar1; }
QWidget* frmMain::borrowStatusBar() { return fraStatusBar; }

void frmMain::returnBars()
{
    // addWidget reparents and appends a bar that a borrower took; the bar was the last item of
    // each layout, so it returns to its old place.
    if (Progressbar1->parentWidget() != Frame7)
        frameLayout_->addWidget(Progressbar1);
    if (fraStatusBar->parentWidget() != centralWidget())
        centralLayout_->addWidget(fraStatusBar);
    // Shown unconditionally, since a borrower may have left the bars hidden.
    Progressbar1->show();
    fraStatusBar->show();
}

// ---- Document labels ----

void frmMain::Check_RML_Status()
{
    // An unsaved document loses its stored title, not just the label text.
    if (!Program.Saved)
        Program.RMLFileTitle.clear();
    lblChannelEntries->setText(QString::number(Program.ChannelCount));
    lblRMLFileText->setText(Program.RMLFileTitle);
    // Print and Write are only switched on here, never off. Write needs both a map and install
    // data; New needs either one.
    if (Program.MapPresent) {
        cmdPrint->setEnabled(true);
        if (Program.InstallPresent)
            setWriteEnabled(true);
    }
    setNewEnabled(Program.MapPresent || Program.InstallPresent);
}

// ---- Menus ----

void frmMain::MnuNew_Click()
{
    // If Reset_All fails, the list and labels are not refreshed.
    if (!documentMayBeReplaced() || !Reset_All())
        return;
    LVW_MAP();
    Check_RML_Status();
}

void frmMain::MnuOpen_Click()
{
    // Read before the question, which may save and so set Saved.
    const bool changed = !Program.Saved;
    if (!documentMayBeReplaced())
        return;
    // A save made first shows its file name, also when the open is then cancelled.
    if (changed)
        Check_RML_Status();
    Open_RML();
}

void frmMain::MnuSave_Click()
{
    Save_RML();
    Check_RML_Status();
}

void frmMain::MnuWrite_Click() { writeAll(*this); }

void frmMain::MnuExit_Click() { close(); }

void frmMain::MnuInstall_Click()
{
    // The window hides only when the switch succeeded.
    if (switchToMainWindow(MainWindowKind::Installer))
        hide();
}

void frmMain::MnuRXQ_Click()
{
    if (switchToMainWindow(MainWindowKind::Appliance))
        hide();
}

void frmMain::MnuPort_Click() { showPortSettings(this); }

void frmMain::MnuDate_Click() { setTelevisionClock(); }

void frmMain::MnuAbout_Click() { showAboutBox(this); }

void frmMain::CmdSerialize_Click() { showSerialNumberWindow(this); }

// ---- Shutdown ----

void frmMain::closeEvent(QCloseEvent* event)
{
    // Closed again, with the shutdown questions, when the transfer has ended.
    if (holdCloseDuringTransfer(this, event))
        return;
    // A true result means the exit was cancelled, so the close is ignored.
    if (Form_Unload())
        event->ignore();
    else
        event->accept();
}

bool frmMain::Form_Unload()
{
    // Cleared on every attempt so an earlier cancelled close does not carry over.
    Program.CancelExit = false;
    Program.RXQSaveCancelled = false;
    Program.RMLSaveCancelled = false;

    // A list save that was cancelled or failed still lets the document question come; the exit is off anyway.
    if (askToSaveList() == SaveFirst::Cancelled)
        Program.CancelExit = true;
    if (!Program.CancelExit && askToSaveDocument() == SaveFirst::Cancelled)
        Program.CancelExit = true;

    // CancelExit is rewritten with the combined result for other code that reads it.
    const bool cancel = Program.RMLSaveCancelled || Program.RXQSaveCancelled || Program.CancelExit;
    Program.CancelExit = cancel;
    // The appliance window goes only with the program; a cancelled shutdown leaves it usable.
    if (cancel)
        Program.RXQSwitching = false;
    else
        closeApplianceWindow();
    return cancel;
}

// ---- Channel list and its transfer buttons ----

void frmMain::LVW_MAP()
{
    loadChannelRows(lvwChannelMap);
    // An empty list is disabled. A filled one loses its selection and ItemClicked, so a
    // double-click needs a fresh row click first.
    if (lvwChannelMap->topLevelItemCount() > 0) {
        lvwChannelMap->setEnabled(true);
        ItemClicked = false;
        lvwChannelMap->clearSelection();
        lvwChannelMap->setCurrentItem(nullptr);
    } else {
        lvwChannelMap->setEnabled(false);
    }
}

void frmMain::cmdEdit_Map_Click()
{
    if (lvwChannelMap->topLevelItemCount() > 0) {
        // itemAt(0, 0) is the row at the top of the scrolled view; if it is absent, the first row
        // is used. On an empty list SelLogical keeps its old value.
        QTreeWidgetItem* top = lvwChannelMap->itemAt(0, 0);
        if (!top)
            top = lvwChannelMap->topLevelItem(0);
        Program.SelLogical = top->text(0);
    }
    showMapEditor(*this);
}

void frmMain::lvwChannelMap_ItemClick(QTreeWidgetItem* item)
{
    // The current item takes precedence over the clicked item passed in.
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
    // Ignored until a row has been clicked since the last LVW_MAP.
    if (!ItemClicked)
        return;
    showMapEditor(*this);
}

void frmMain::cmdGet_Channel_Map_Click() { channelMapRead(*this); }
void frmMain::cmdSend_Channel_Map_Click() { channelMapWrite(*this); }
void frmMain::CmdLearn_Click() { channelMapLearn(*this); }

} // namespace qzv
