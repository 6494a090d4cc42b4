/*
 * Builds the installer window from the item catalogue: pages, item frames, the Index page, the
 * status area and menus. After that it makes one hook per item group over the collected controls
 * and binds each bound item's handlers. A file-wide pointer holds the one loaded window. Form_Load
 * fills the combo rows, borrows the main view's progress and status bars and loads the values, and
 * giveBarsBack returns the bars when switching away. Edits reach the working document through
 * storeItem, which stores only once ControlsLoaded is set.
 */
#include "installer/frmInstall.h"

#include "core/CardLink.h"
#include "core/Dialogs.h"
#include "core/Documents.h"
#include "core/MainView.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "core/TransferGuard.h"
#include "core/Widgets.h"
#include "core/frmProperties.h"
#include "core/frmSplash.h"
#include "installer/WorkingItems.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

namespace qzv::installer {
namespace {

// Set at the end of construction. It is cleared by closeEvent or the destructor, and only when it
// still points at the closing window.
frmInstall* loadedInstall = nullptr;

} // namespace

// ---- Construction ----

frmInstall::frmInstall(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmInstall"));
    setWindowTitle(QStringLiteral("QZV Installer Menu Configuration Utility"));
    QFont designFont = font();
    designFont.setPointSizeF(8.25);
    setFont(designFont);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmInstallClient"));
    useWindowBackground(central);
    setCentralWidget(central);

    buildPages();
    BuiltControls built;
    for (const Item& item : itemCatalogue())
        buildItemFrame(item, built);
    buildIndexPage();
    buildStatusArea();
    buildMenus();
    layoutPages();
    // Collected only after every frame is built, and the hooks are made from these controls, so
    // handlers are bound last.
    controls_ = collectItemControls(built);
    for (int g = 0; g < ItemGroupCount; ++g)
        hooks_.at(g) = makeItemGroupHook(static_cast<ItemGroup>(g), *this, controls_);
    for (const Item& item : itemCatalogue())
        if (item.bound())
            hook(item.group).bindHandlers(item);

    // Set before Form_Load, so instance() already finds the window while it loads.
    loadedInstall = this;
    Form_Load();
}

frmInstall::~frmInstall()
{
    // Bars still borrowed (the window went without switching) go home rather than with this window.
    if (barsBorrowed_)
        mainView().returnBars();
    if (loadedInstall == this)
        loadedInstall = nullptr;
}

frmInstall* frmInstall::instance() { return loadedInstall; }

// ---- Loading and unloading ----

void frmInstall::Form_Load()
{
    MnuAutoTemp->setChecked(Program.AutoTemp);
    LoopModeOff = true;
    InstallSwitching = false;
    // While false, storeItem ignores the values that handlers report during loading.
    ControlsLoaded = false;
    centreOnScreen(this);
    borrowBars();

    for (const Item& item : itemCatalogue()) {
        if (item.kind != ItemKind::Combo)
            continue;
        // A Combo item's editor is taken to be a QComboBox.
        auto* combo = static_cast<QComboBox*>(editors_.at(item.menuNum));
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(comboRows(item.menuNum, Program.ChassisID, Program.HVMNVRAMVer));
        // Item 49 starts with no row and every other combo at row 0. The blocker keeps this
        // filling from running the handlers.
        combo->setCurrentIndex(item.menuNum == 49 ? -1 : 0);
    }
    showComboText(controls_.startChannel.aux.cboStartChannel, QStringLiteral("255"));

    Update_Status();
    if (Program.FactoryMode) {
        cmdTemplate->setEnabled(true);
        cmdTemplate->setText(QStringLiteral("Create Template"));
    } else {
        cmdTemplate->setEnabled(Program.TemplateLoaded);
        cmdTemplate->setText(QStringLiteral("Installer Defaults"));
    }
    Load_Control_Value();
    bringToFront(0);
    const QSignalBlocker blocker(tabRTF);
    tabRTF->setCurrentIndex(0);
}

void frmInstall::borrowBars()
{
    QProgressBar* progress = mainView().borrowProgressBar();
    QWidget* strip = mainView().borrowStatusBar();
    if (!progress || !strip)
        return;
    // Inside the status frame, so that the frame can never cover it; up to the buttons.
    progress->setParent(fraInstallStatus);
    progress->move(twips(340), twips(430));
    // The bar reaches from its left edge to 12 pixels short of the button frame.
    progress->resize(cmdFrame->x() - fraInstallStatus->x() - progress->x() - 12, progress->height());
    // The range is 0..7 while the bar is borrowed. giveBarsBack sets it back to 0..30.
    mainView().setProgressRange(0, 7);
    mainView().setProgressValue(0);
    progress->show();
    progress->raise();
    // The strip brings its Transmit and Receive captions with its panels.
    fraStatusBar->layout()->addWidget(strip);
    strip->show();
    barsBorrowed_ = true;
}

void frmInstall::giveBarsBack()
{
    if (!barsBorrowed_)
        return;
    // Cleared before the bars go home, so a second call returns at once.
    barsBorrowed_ = false;
    mainView().returnBars();
    Clean_Up();
    mainView().setProgressRange(0, 30);
    mainView().setProgressValue(0);
}

void frmInstall::closeEvent(QCloseEvent* event)
{
    if (holdCloseDuringTransfer(this, event))
        return;
    // True means the main window cancelled the shutdown, so this window stays open.
    if (Form_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
    if (loadedInstall == this)
        loadedInstall = nullptr;
}

bool frmInstall::Form_Unload()
{
    // Remote access is turned off before the window goes.
    if (!LoopModeOff)
        cmdLoop_Mode_Click();
    // When leaving for another main window, only the bars are returned and the program keeps
    // running.
    if (InstallSwitching) {
        giveBarsBack();
        return false;
    }
    // The main window asks the shutdown questions; a cancel there keeps this window.
    Program.CancelExit = false;
    if (QWidget* main = mainView().mainWidget())
        main->close();
    return Program.CancelExit;
}

void frmInstall::Update_Status()
{
    // An unsaved document shows no file title.
    if (!Program.Saved)
        Program.RMLFileTitle.clear();
    lblChassisText->setText(Program.ModelDesc.toString());
    lblRMLFileText->setText(Program.RMLFileTitle);
    MnuNew->setEnabled(Program.MapPresent || Program.InstallPresent);
    // While remote access is on the template button stays off, also after an edit.
    cmdTemplate->setEnabled(Program.TemplateLoaded && LoopModeOff);
}

// ---- Pages ----

void frmInstall::bringToFront(int page)
{
    frontPage_ = page;
    for (int k = 0; k < PageCount; ++k)
        pages_.at(k)->setVisible(k == page);
    pages_.at(page)->raise();
}

void frmInstall::tabRTF_Click()
{
    if (!LoopModeOff)
        return;
    // The tab index is 0-based and k is 1-based. On the StbIo page the text field replaces the
    // check box unless HideExtra113 is set.
    const int k = tabRTF->currentIndex() + 1;
    bringToFront(k - 1);
    if (k - 1 == static_cast<int>(Page::StbIo) && !HideExtra113) {
        controls_.panelType.chkKZBDisable->hide();
        controls_.panelType.txtKZBDisable->show();
    }
}

void frmInstall::txtIndex_Click(int Index)
{
    // Only entries 1..122 jump, and nothing happens while remote access is on.
    if (!LoopModeOff || Index < 1 || Index > 122)
        return;
    const Page page = jumpPage(Index);
    if (page == Page::Index)
        return;
    const int k = static_cast<int>(page) + 1;
    {
        // The tab changes with signals blocked, so tabRTF_Click does not run for it.
        const QSignalBlocker blocker(tabRTF);
        tabRTF->setCurrentIndex(k - 1);
    }
    bringToFront(k - 1);
    // Unlike tabRTF_Click, this does not consult HideExtra113.
    if (page == Page::StbIo) {
        controls_.panelType.chkKZBDisable->hide();
        controls_.panelType.txtKZBDisable->show();
    }
}

// ---- Menus ----

void frmInstall::MnuNew_Click()
{
    // Reset_All runs only when the current document may be replaced. A failed reset leaves the
    // window as it was.
    if (!documentMayBeReplaced() || !Reset_All())
        return;
    Update_Status();
    Load_Control_Value();
}

void frmInstall::MnuOpen_Click()
{
    if (!documentMayBeReplaced())
        return;
    Open_RML();
    Update_Status();
    Load_Control_Value();
}

void frmInstall::MnuSave_Click()
{
    Save_RML();
    Update_Status();
}

void frmInstall::MnuExit_Click() { close(); }

void frmInstall::MnuMain_Click() { switchTo(MainWindowKind::ChannelMap); }

void frmInstall::MnuRXQ_Click() { switchTo(MainWindowKind::Appliance); }

void frmInstall::switchTo(MainWindowKind kind)
{
    // When the switch is refused, this window stays. InstallSwitching is set before close, so
    // Form_Unload only returns the bars.
    if (!switchToMainWindow(kind))
        return;
    InstallSwitching = true;
    close();
}

void frmInstall::MnuPort_Click() { showPortSettings(this); }

void frmInstall::MnuAbout_Click() { showAboutBox(); }

// ---- Bindings ----

QObject* frmInstall::Get_Item_Control(int MenuNum) const
{
    const auto found = editors_.find(MenuNum);
    return found == editors_.end() ? nullptr : found->second;
}

void frmInstall::Update_InsVal(int MenuNum, int Value)
{
    try {
        // False means the document has no row for the item. A DbError is caught below, and neither
        // case marks the document changed.
        if (!storeInsVal(MenuNum, Value)) {
            msgBox(QStringLiteral("Installer item %1 not found in the current document.").arg(MenuNum), MsgButtons::Ok,
                   MsgIcon::Exclamation);
            return;
        }
    } catch (const DbError& error) {
        // Told in a box, in the data store's words; the document is not marked changed.
        showDbError(error);
        return;
    }
    // Reached only after a successful store.
    Program.Saved = false;
    Program.Edits.edited(DocumentHalf::Installer);
    Update_Status();
}

void frmInstall::storeItem(int MenuNum, int value)
{
    // Handlers that fire while values are being loaded must not write them back or mark the
    // document.
    if (!ControlsLoaded)
        return;
    Update_InsVal(MenuNum, value);
    Check_Default(MenuNum);
}

// ---- Controls by number and by name ----

QGroupBox* frmInstall::fraMenuItem(int MenuNum) const
{
    const auto found = frames_.find(MenuNum);
    return found == frames_.end() ? nullptr : found->second;
}

QLabel* frmInstall::imgDefault(int MenuNum) const
{
    const auto found = markers_.find(MenuNum);
    return found == markers_.end() ? nullptr : found->second;
}

QLineEdit* frmInstall::txtIndex(int MenuNum) const
{
    const auto found = entries_.find(MenuNum);
    return found == entries_.end() ? nullptr : found->second;
}

OptionGroup* frmInstall::optionGroup(const QString& name) const { return findChild<OptionGroup*>(name); }
CheckGroup* frmInstall::checkGroup(const QString& name) const { return findChild<CheckGroup*>(name); }

void frmInstall::setIndexColour(int MenuNum, QPalette::ColorRole role, const QColor& colour)
{
    QLineEdit* entry = txtIndex(MenuNum);
    // An item without an Index entry is skipped.
    if (!entry)
        return;
    QPalette colours = entry->palette();
    colours.setColor(role, colour);
    entry->setPalette(colours);
}

QColor frmInstall::indexColour(int MenuNum, QPalette::ColorRole role) const
{
    const QLineEdit* entry = txtIndex(MenuNum);
    // Returns an invalid QColor when the item has no entry.
    return entry ? entry->palette().color(role) : QColor();
}

void frmInstall::setIndexColours(int MenuNum, const QColor& text, const QColor& background)
{
    setIndexColour(MenuNum, QPalette::Text, text);
    setIndexColour(MenuNum, QPalette::Base, background);
}

void frmInstall::setIndexActive(int MenuNum)
{
    // Active uses the window's own text colour on the AtDefault background.
    setIndexColours(MenuNum, palette().color(QPalette::WindowText), IndexColour::AtDefault);
}

void frmInstall::setIndexInactive(int MenuNum)
{
    setIndexColours(MenuNum, IndexColour::InactiveText, IndexColour::Inactive);
}

void frmInstall::greyItem(int MenuNum)
{
    if (QGroupBox* frame = fraMenuItem(MenuNum))
        frame->setEnabled(false);
    if (QLabel* marker = imgDefault(MenuNum))
        marker->hide();
    setIndexInactive(MenuNum);
}

// ---- Switching ----

frmInstall* showInstallerWindow()
{
    frmInstall* window = frmInstall::instance();
    // A loaded window is reused. A new one deletes itself on close, and its destructor clears
    // instance().
    if (!window) {
        window = new frmInstall;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace qzv::installer
