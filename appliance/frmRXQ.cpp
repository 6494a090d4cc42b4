#include "appliance/frmRXQ.h"

#include "appliance/ApplianceCopies.h"
#include "appliance/ApplianceState.h"
#include "appliance/RXQFile.h"
#include "appliance/RXQList.h"
#include "appliance/RXQTable.h"
#include "appliance/RegionTemplates.h"
#include "channelmap/ChannelRecords.h"
#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Documents.h"
#include "core/MainView.h"
#include "core/Pause.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "core/TransferGuard.h"
#include "core/WindowSwitcher.h"
#include "core/frmSplash.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

namespace qzv {
namespace {

QPointer<frmRXQ> loadedRXQ;

// Unloads the main window, whose unload asks the shutdown questions; true when it went.
bool closeMainWindow()
{
    QWidget* main = mainView().mainWidget();
    return !main || main->close();
}

} // namespace

frmRXQ::frmRXQ(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmRXQ"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("QZV Management Appliance (RXQ) Configuration Utility"));
    useWindowBackground(this);
    buildControls();
    buildMenus();
    resize(860, 520);
    growToLayout(this);
    connectHandlers();
    loadedRXQ = this;
    setApplianceView(this);
    Form_Load();
}

frmRXQ::~frmRXQ()
{
    if (loadedRXQ == this)
        setApplianceView(nullptr);
}

frmRXQ* frmRXQ::instance() { return loadedRXQ.data(); }

// ---- Loading and unloading ----

void frmRXQ::Form_Load()
{
    Program.RXQSwitching = false;
    centreOnScreen(this);

    {
        const QSignalBlocker blocker(cboBroadcastRate);
        cboBroadcastRate->addItem(QStringLiteral(" "));
        cboBroadcastRate->addItem(QStringLiteral("0"));
        for (int rate = 60; rate <= 999; ++rate)
            cboBroadcastRate->addItem(QString::number(rate));
    }
    setComboIndex(cboBroadcastRate, 0);
    cmdBroadcastRate->setEnabled(false);

    {
        const QSignalBlocker blocker(cboRegion);
        cboRegion->addItems(regionNames());
    }
    setComboIndex(cboRegion, 0);

    Update_Current_Settings();
    // The controls of an empty list until the list is read: one that cannot be read is not shown.
    Update_RXQ_Controls();
    LVW_RXQFile();
}

void frmRXQ::closeEvent(QCloseEvent* event)
{
    // Closed again when the transfer has ended.
    if (holdCloseDuringTransfer(this, event))
        return;
    if (Form_Unload())
        event->ignore();
    else
        event->accept();
}

bool frmRXQ::Form_Unload()
{
    Appliance().RXQFileTitle = lvwRXQFile->headerItem()->text(0);
    if (Program.RXQSwitching)
        return false;
    // The shutdown questions are the main window's; they must not unload this window under itself.
    closingItself_ = true;
    const bool mainClosed = closeMainWindow();
    closingItself_ = false;
    if (mainClosed)
        return false;
    Program.RXQSwitching = false;
    return true;
}

// ---- Refreshing ----

void frmRXQ::Update_Current_Settings()
{
    if (!Program.Saved)
        Program.RMLFileTitle.clear();
    lblRMLFileText->setText(Program.RMLFileTitle);
    lblChannelEntries->setText(QString::number(Program.ChannelCount));
    MnuNew->setEnabled(Program.MapPresent || Program.InstallPresent);
    const QString model = Program.ModelDesc.toString();
    if (!Program.InstallPresent) {
        cmdCopy_From_Install->setEnabled(false);
        lblInstall->setText(model);
        return;
    }
    if (Program.ChassisID != 0) {
        try {
            lblInstall->setText(model + modifiedText(countModifiedInstallItems()));
        } catch (const DbError&) {
            // Silent: the model without its count of changed items.
            lblInstall->setText(model);
        }
        cmdCopy_From_Install->setEnabled(true);
        return;
    }
    lblInstall->setText(model);
    cmdCopy_From_Install->setEnabled(false);
    msgBox(QStringLiteral("Chassis ID required before Installer Menu data\r\n can be added to RXQ Configuration File"),
           MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("No Chassis ID"));
}

void frmRXQ::Update_RXQ_Controls()
{
    if (lvwRXQFile->topLevelItemCount() == 0) {
        cmdNew_RXQ->setEnabled(false);
        cmdDelete_RXQ->setEnabled(false);
        lvwRXQFile->setEnabled(false);
    } else {
        cmdNew_RXQ->setEnabled(true);
        lvwRXQFile->setEnabled(true);
    }
    lvwRXQFile->headerItem()->setText(0, Appliance().RXQFileTitle);
    cmdWrite_RXQ->setEnabled(Program.RXQListHasMap);
    cmdSave_RXQ->setEnabled(Program.RXQListHasMap);
    for (QPushButton* b : {cmdRead_RXQ, cmdDateTime, cmdRXQFirmware})
        b->setEnabled(true);
    // A rate the user chose; none while the drop-down has taken the blank entry away.
    if (!cboBroadcastRate->currentText().trimmed().isEmpty())
        cmdBroadcastRate->setEnabled(true);
    lblRXQtftp->setVisible(false);
    txtRXQIPAddr->setText(Program.RXQIPAddr);
}

void frmRXQ::disableSelectionButtons()
{
    for (QPushButton* b : {cmdDelete_RXQ, cmdCopy_To_Cannel_Map, cmdCopy_To_Install})
        b->setEnabled(false);
}

// ---- The configuration list ----

void frmRXQ::LVW_RXQFile()
{
    QList<RXQListItem> items;
    try {
        items = buildRXQList();
    } catch (const DbError& error) {
        // Told; the items shown, the buttons and RXQListSaved stay as they were.
        reportListUnread(error, listRead_ ? ListShownAsLastRead : QStringLiteral("It is not shown."));
        return;
    }
    showList(items);
}

void frmRXQ::showList(const QList<RXQListItem>& items)
{
    lvwRXQFile->clear();
    for (const RXQListItem& entry : items) {
        auto* item = new QTreeWidgetItem(lvwRXQFile, QStringList{entry.text});
        item->setData(0, Qt::UserRole, entry.key);
    }
    listRead_ = true;
    // Only a list read from the table is known to be empty, and an empty list counts as saved.
    if (items.isEmpty())
        Program.RXQListSaved = true;
    disableSelectionButtons();
    Update_RXQ_Controls();
}

QStringList frmRXQ::listTexts()
{
    QStringList texts;
    for (int i = 0; i < lvwRXQFile->topLevelItemCount(); ++i)
        texts << lvwRXQFile->topLevelItem(i)->text(0);
    return texts;
}

QTreeWidgetItem* frmRXQ::itemWithKey(const QString& key) const
{
    for (int i = 0; i < lvwRXQFile->topLevelItemCount(); ++i)
        if (lvwRXQFile->topLevelItem(i)->data(0, Qt::UserRole).toString() == key)
            return lvwRXQFile->topLevelItem(i);
    return nullptr;
}

void frmRXQ::lvwRXQFile_ItemClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    cmdDelete_RXQ->setEnabled(true);
    const std::optional<ProfileKey> key = ProfileKey::parse(item->data(0, Qt::UserRole).toString());
    if (!key)
        return;
    SelChassis = key->chassis;
    SelVersion = key->version;
    SelPage = key->page;
    cmdCopy_To_Cannel_Map->setEnabled(key->page == SummaryPage);
    cmdCopy_To_Install->setEnabled(key->page == InstallerFirstPage);
}

void frmRXQ::lvwRXQFile_DblClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const std::optional<ProfileKey> key = ProfileKey::parse(item->data(0, Qt::UserRole).toString());
    if (key) {
        SelChassis = key->chassis;
        SelVersion = key->version;
        SelPage = key->page;
        if (key->page == SummaryPage)
            cmdCopy_To_Cannel_Map_Click();
        else if (key->page == InstallerFirstPage)
            cmdCopy_To_Install_Click();
    }
    lvwRXQFile->selectRow(nullptr);
}

void frmRXQ::cmdNew_RXQ_Click()
{
    if (!listMayBeReplaced())
        return;
    try {
        Clear_RXQ_Table();
    } catch (const DbError& error) {
        // Told by its box; the list, its flags and the window stay as they were.
        reportListKept(QStringLiteral("The RXQ Configuration list could not be cleared"), error);
        return;
    }
    Appliance().RXQFileTitle.clear();
    LVW_RXQFile();
}

void frmRXQ::cmdDelete_RXQ_Click()
{
    QTreeWidgetItem* selected = lvwRXQFile->selectedRow();
    if (!selected)
        return;
    try {
        Delete_RXQ_Item(selected->data(0, Qt::UserRole).toString());
    } catch (const DbError& error) {
        // Told by its box; the item stays listed, as it is in the table, and the flags and buttons stay.
        reportListKept(QStringLiteral("The item \"%1\" could not be removed from the RXQ Configuration list")
                           .arg(selected->text(0)),
                       error);
        return;
    }
    Appliance().RXQFileTitle.clear();
    LVW_RXQFile();
}

// ---- The copies ----

void frmRXQ::highlightItem(const QString& key)
{
    QTreeWidgetItem* item = itemWithKey(key);
    if (!item)
        return;
    lvwRXQFile->selectRow(item);
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    lvwRXQFile->viewport()->repaint();
    Pause(HighlightSeconds);
    font.setBold(false);
    item->setFont(0, font);
}

void frmRXQ::blinkLabels(std::initializer_list<QLabel*> labels)
{
    for (QLabel* label : labels) {
        setBold(label, true);
        label->repaint();
    }
    Pause(HighlightSeconds);
    for (QLabel* label : labels)
        setBold(label, false);
}

void frmRXQ::cmdCopy_From_Cannel_Map_Click()
{
    if (!copyChannelMapToList()) {
        try {
            showList(buildRXQList());
        } catch (const DbError&) {
            // Silent: the copy stopped with the list unchanged, telling any refusal of RXQ.mdb itself, and the
            // window shows the list as it was.
        }
        return;
    }
    Appliance().RXQFileTitle.clear();
    LVW_RXQFile();
    highlightItem(MapKey.text());
}

void frmRXQ::cmdCopy_To_Cannel_Map_Click()
{
    const int channels = Program.ChannelCount;
    if (!RXQ_To_Channel_Map())
        return;
    Reset_Channel_Map();
    const bool stored = Channel_Map_In();
    if (!stored) {
        // Its box has said why. The count is the table's again, not the list's; a map the reset emptied is a change.
        try {
            Database work(Program.WorkDBPath);
            Program.ChannelCount = ChannelTable(work).count();
        } catch (const DbError&) {
            // Silent: the count and the window stay as they were, beside the store's box.
            Program.ChannelCount = channels;
        }
        if (Program.ChannelCount == channels)
            return;
    }
    mainView().LVW_MAP();
    mainView().Check_RML_Status();
    Program.Saved = false;
    Program.Edits.edited(DocumentHalf::ChannelMap);
    Update_Current_Settings();
    if (stored)
        blinkLabels({lblChannelEntries, lblMappedCH});
    LVW_RXQFile();
}

void frmRXQ::cmdCopy_From_Install_Click()
{
    if (!copyInstallToList())
        return;
    Appliance().RXQFileTitle.clear();
    LVW_RXQFile();
    const QString key = ProfileKey{Program.ChassisID, Program.HVMNVRAMVer, InstallerFirstPage}.text();
    highlightItem(key);
    if (QTreeWidgetItem* item = itemWithKey(key)) {
        lvwRXQFile->selectRow(item);
        lvwRXQFile->scrollToItem(item);
    }
}

void frmRXQ::cmdCopy_To_Install_Click()
{
    const InstallReplacement copied = copyListToInstall(SelChassis, SelVersion);
    if (copied == InstallReplacement::Unchanged)
        return;
    // A copy that failed once the values were emptied shows them as they are now.
    Program.Saved = false;
    Program.Edits.edited(DocumentHalf::Installer);
    Update_Current_Settings();
    if (copied == InstallReplacement::Done)
        blinkLabels({lblInstall});
    LVW_RXQFile();
}

// ---- The region templates ----

void frmRXQ::cboRegion_Click()
{
    {
        const QSignalBlocker blocker(cboDefaultTemplates);
        cboDefaultTemplates->clear();
        cboDefaultTemplates->addItems(modelEntries(cboRegion->currentIndex()));
    }
    setComboIndex(cboDefaultTemplates, 0);
}

void frmRXQ::cboDefaultTemplates_DropDown() { disableSelectionButtons(); }

void frmRXQ::cboDefaultTemplates_Click() { cmdDefault->setEnabled(cboDefaultTemplates->currentIndex() > 0); }

void frmRXQ::cmdDefault_Click()
{
    disableSelectionButtons();
    if (cboDefaultTemplates->currentIndex() <= 0)
        return;
    const std::optional<ModelChoice> model = parseModelEntry(cboDefaultTemplates->currentText());
    setComboIndex(cboDefaultTemplates, 0);
    if (!model)
        return;
    const InstallReplacement loaded = loadModelTemplate(*model);
    if (loaded == InstallReplacement::Unchanged)
        return;
    // As after the copy: a load that failed once the values were emptied shows them.
    Update_Current_Settings();
    if (loaded == InstallReplacement::Done)
        blinkLabels({lblInstall});
}

// ---- The .rxq file ----

void frmRXQ::cmdOpen_RXQ_Click()
{
    disableSelectionButtons();
    if (listMayBeReplaced())
        Open_RXQ();
}

void frmRXQ::cmdSave_RXQ_Click()
{
    disableSelectionButtons();
    Save_RXQ();
}

// ---- Menus, labels and the address box ----

void frmRXQ::MnuNew_Click()
{
    if (!documentMayBeReplaced() || !Reset_All())
        return;
    Update_Current_Settings();
}

void frmRXQ::MnuOpen_Click()
{
    if (!documentMayBeReplaced())
        return;
    Open_RML();
    Update_Current_Settings();
}

void frmRXQ::MnuSave_Click()
{
    Save_RML();
    Update_Current_Settings();
}

void frmRXQ::MnuExit_Click() { close(); }

void frmRXQ::MnuMain_Click()
{
    // The main window's own show refreshes its list and labels first.
    if (!switchToMainWindow(MainWindowKind::ChannelMap))
        return;
    Program.RXQSwitching = true;
    close();
}

void frmRXQ::MnuInstall_Click()
{
    // Nothing happens while the program has no installer-menu window.
    if (!switchToMainWindow(MainWindowKind::Installer))
        return;
    Program.RXQSwitching = true;
    close();
}

void frmRXQ::MnuRXQIPAddr_Click() { showAddressDialog(); }

void frmRXQ::MnuAbout_Click() { showAboutBox(); }

void frmRXQ::lblMappedCH_DblClick() { MnuMain_Click(); }

void frmRXQ::lblChannelEntries_DblClick() { MnuMain_Click(); }

void frmRXQ::lblInstall_DblClick()
{
    if (Program.InstallPresent)
        MnuInstall_Click();
}

void frmRXQ::txtRXQIPAddr_Click() { disableSelectionButtons(); }

void frmRXQ::txtRXQIPAddr_DblClick() { showAddressDialog(); }

bool frmRXQ::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == lblMappedCH)
            lblMappedCH_DblClick();
        else if (watched == lblChannelEntries)
            lblChannelEntries_DblClick();
        else if (watched == lblInstall)
            lblInstall_DblClick();
        else if (watched == txtRXQIPAddr)
            txtRXQIPAddr_DblClick();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == txtRXQIPAddr)
        txtRXQIPAddr_Click();
    return QMainWindow::eventFilter(watched, event);
}

frmRXQ* showApplianceWindow()
{
    if (!loadedRXQ)
        loadedRXQ = new frmRXQ;
    loadedRXQ->show();
    loadedRXQ->raise();
    loadedRXQ->activateWindow();
    return loadedRXQ;
}

void closeApplianceWindow()
{
    frmRXQ* window = loadedRXQ.data();
    // A window that started the shutdown closes itself when it is through.
    if (!window || window->closingItself_)
        return;
    Program.RXQSwitching = true;
    window->close();
}

} // namespace qzv
