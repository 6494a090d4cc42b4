#include "app/frmMain.h"

#include "app/WriteAll.h"
#include "appliance/RXQFile.h"
#include "appliance/frmRXQ.h"
#include "channelmap/ChannelList.h"
#include "channelmap/ChannelTransfer.h"
#include "channelmap/frmMapEditor.h"
#include "core/CardLink.h"
#include "core/Dialogs.h"
#include "core/Documents.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "core/TelevisionClock.h"
#include "core/TransferGuard.h"
#include "core/Widgets.h"
#include "core/WindowSwitcher.h"
#include "core/frmProperties.h"
#include "core/frmSerialize.h"
#include "core/frmSplash.h"
#include "installer/frmInstall.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qzv {
namespace {

frmMain* loadedMain = nullptr;

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip = {})
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setStyleSheet(QStringLiteral("background-color: #F0EEDB;"));   // &H00DBEEF0&
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, bool bold = false)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QAction* makeAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("QZV Channel Map Configuration Utility"));
    buildControls();
    buildMenus();
    guardDocumentEntries(this);
    loadedMain = this;
    setMainView(this);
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
    if (loadedMain == this) {
        loadedMain = nullptr;
        setMainView(nullptr);
        registerMainWindow(MainWindowKind::ChannelMap, {});
        registerMainWindow(MainWindowKind::Installer, {});
        registerMainWindow(MainWindowKind::Appliance, {});
    }
}

frmMain* frmMain::instance() { return loadedMain; }

void frmMain::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmMainClient"));
    central->setAutoFillBackground(true);
    QPalette palette = central->palette();
    palette.setColor(QPalette::Window, QColor(227, 220, 200));   // &H00C8DCE3&
    central->setPalette(palette);
    setCentralWidget(central);
    // 13185 x 7260 twips at 15 twips a pixel.
    resize(879, 484 + menuBar()->sizeHint().height());

    buildChannelFrame(central);
    buildStatusStrip(central);
    auto* layout = centralLayout_ = new QVBoxLayout(central);
    layout->addWidget(Frame7, 1);
    layout->addWidget(fraStatusBar);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(2000);
    connect(Timer2, &QTimer::timeout, this, [] { Timer2_Timer(); });
    Timer2->start();

    connect(cmdGet_Channel_Map, &QPushButton::clicked, this, &frmMain::cmdGet_Channel_Map_Click);
    connect(cmdSend_Channel_Map, &QPushButton::clicked, this, &frmMain::cmdSend_Channel_Map_Click);
    connect(CmdLearn, &QPushButton::clicked, this, &frmMain::CmdLearn_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmMain::cmdPrint_Click);
    connect(cmdEdit_Map, &QPushButton::clicked, this, &frmMain::cmdEdit_Map_Click);
    connect(CmdSerialize, &QPushButton::clicked, this, &frmMain::CmdSerialize_Click);
    // Item click: user clicks and keyboard moves, not selection made in code.
    lvwChannelMap->onItemClick = [this](QTreeWidgetItem* item) { lvwChannelMap_ItemClick(item); };
    connect(lvwChannelMap, &QTreeWidget::itemDoubleClicked, this, [this] { lvwChannelMap_DblClick(); });
}

void frmMain::buildChannelFrame(QWidget* central)
{
    Frame7 = new QFrame(central);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    Frame7->setFrameShape(QFrame::StyledPanel);

    lvwChannelMap = new ListView(Frame7);
    lvwChannelMap->setObjectName(QStringLiteral("lvwChannelMap"));
    lvwChannelMap->setColumnCount(0);
    lvwChannelMap->setHeaderHidden(true);

    lblMappedCH = makeLabel(Frame7, "lblMappedCH", QStringLiteral("Mapped Channels:"), true);
    lblChannelEntries = makeLabel(Frame7, "lblChannelEntries", QStringLiteral("000"));
    lblChannelEntries->setToolTip(QStringLiteral("Current Channel Map, view and edit in the Channel Map Editor"));
    lblRMLFile = makeLabel(Frame7, "lblRMLFile", QStringLiteral("QZV File:"), true);
    lblRMLFileText = makeLabel(Frame7, "lblRMLFileText", QString());

    buildCmdFrame();

    Progressbar1 = new QProgressBar(Frame7);
    Progressbar1->setObjectName(QStringLiteral("Progressbar1"));
    Progressbar1->setRange(0, 100);
    Progressbar1->setTextVisible(false);

    auto* labels = new QHBoxLayout;
    labels->addWidget(lblMappedCH);
    labels->addWidget(lblChannelEntries);
    labels->addSpacing(24);
    labels->addWidget(lblRMLFile);
    labels->addWidget(lblRMLFileText, 1);

    auto* frameLayout = frameLayout_ = new QVBoxLayout(Frame7);
    frameLayout->addWidget(lvwChannelMap, 1);
    frameLayout->addLayout(labels);
    frameLayout->addWidget(CmdFrame);
    frameLayout->addWidget(Progressbar1);
}

void frmMain::buildCmdFrame()
{
    CmdFrame = new QFrame(Frame7);
    CmdFrame->setObjectName(QStringLiteral("CmdFrame"));
    cmdGet_Channel_Map = makeButton(CmdFrame, "cmdGet_Channel_Map", QStringLiteral("&Read "),
        QStringLiteral("Transfers the QZV Channel Map from the QZV card to the QZV Configuration Application"));
    cmdSend_Channel_Map = makeButton(CmdFrame, "cmdSend_Channel_Map", QStringLiteral("&Write "),
        QStringLiteral("Transfers the QZV Channel Map to the QZV card and TV from the QZV Configuration Application"));
    CmdLearn = makeButton(CmdFrame, "CmdLearn", QStringLiteral("&Learn"),
        QStringLiteral("Transfers the QZV Channel Map from the TV and QZV card to the QZV Configuration Application"));
    cmdPrint = makeButton(CmdFrame, "cmdPrint", QStringLiteral("&Print Map"),
        QStringLiteral("Opens the QZV Channel Map Report to view and print the QZV Channel Map"));
    cmdPrint->setEnabled(false);
    CmdSerialize = makeButton(CmdFrame, "CmdSerialize", QStringLiteral("Serialize"));
    CmdSerialize->setVisible(false);
    // Disabled with the frame: the editor must not change the table while a transfer runs.
    cmdEdit_Map = makeButton(CmdFrame, "cmdEdit_Map", QStringLiteral("Edit/Add Map"),
                             QStringLiteral("Opens Channel Map Editor to allow editing of the QZV Channel Map"));
    auto* buttons = new QHBoxLayout(CmdFrame);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {cmdGet_Channel_Map, cmdSend_Channel_Map, CmdLearn, cmdPrint, CmdSerialize})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdEdit_Map);
}

void frmMain::buildStatusStrip(QWidget* central)
{
    fraStatusBar = new QFrame(central);
    fraStatusBar->setObjectName(QStringLiteral("fraStatusBar"));
    auto* transmit = makeLabel(fraStatusBar, "lbltransmit", QStringLiteral("Transmit"));
    auto* receive = makeLabel(fraStatusBar, "Label3", QStringLiteral("Receive"));
    StatusBar1 = new QStatusBar(fraStatusBar);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const struct { const char* key; int twips; QLabel** slot; } panels[] = {
        {"Settings", 2100, &panelSettings_}, {"Status", 5110, &panelStatus_}, {"Data", 5110, &panelData_}};
    for (const auto& p : panels) {
        auto* label = new QLabel(StatusBar1);
        label->setObjectName(QLatin1String(p.key));
        label->setMinimumWidth(p.twips / 15);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // "Settings" fits its text; the other two share the rest.
        StatusBar1->addWidget(label, p.slot == &panelSettings_ ? 0 : 1);
        *p.slot = label;
    }
    auto* captions = new QHBoxLayout;
    captions->addSpacing(2100 / 15 + 8);
    captions->addWidget(transmit);
    captions->addStretch();
    captions->addWidget(receive);
    captions->addStretch();
    auto* stripLayout = new QVBoxLayout(fraStatusBar);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->addLayout(captions);
    stripLayout->addWidget(StatusBar1);
}

void frmMain::buildMenus()
{
    MnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    MnuFile->setObjectName(QStringLiteral("MnuFile"));
    MnuNew = makeAction(MnuFile, "MnuNew", QStringLiteral("&New "), QKeySequence(QStringLiteral("Ctrl+N")));
    MnuFile->addSeparator();
    MnuOpen = makeAction(MnuFile, "MnuOpen", QStringLiteral("&Open "), QKeySequence(QStringLiteral("Ctrl+O")));
    MnuFile->addSeparator();
    MnuSave = makeAction(MnuFile, "MnuSave", QStringLiteral("&Save "), QKeySequence(QStringLiteral("Ctrl+S")));
    MnuFile->addSeparator();
    MnuWrite = makeAction(MnuFile, "MnuWrite", QStringLiteral("&Write"), QKeySequence(QStringLiteral("Ctrl+W")));
    setWriteEnabled(false);
    MnuFile->addSeparator();
    MnuExit = makeAction(MnuFile, "MnuExit", QStringLiteral("E&xit"));

    MnuConfigure = menuBar()->addMenu(QStringLiteral("&Configure"));
    MnuConfigure->setObjectName(QStringLiteral("MnuConfigure"));
    MnuInstall = makeAction(MnuConfigure, "MnuInstall", QStringLiteral("QZV &Installer Menu"),
                            QKeySequence(QStringLiteral("Ctrl+I")));
    MnuTV = makeAction(MnuConfigure, "MnuTV", QStringLiteral("QZV &TV Setup"), QKeySequence(QStringLiteral("Ctrl+T")));
    MnuTV->setVisible(false);
    MnuRXQ = makeAction(MnuConfigure, "MnuRXQ", QStringLiteral("&RXQ"), QKeySequence(QStringLiteral("Ctrl+F")));
    MnuConfigure->addSeparator();
    MnuPort = makeAction(MnuConfigure, "MnuPort", QStringLiteral("Port Settings"));
    MnuConfigure->addSeparator();
    MnuDate = makeAction(MnuConfigure, "MnuDate", QStringLiteral("Set &Date and Time"),
                         QKeySequence(QStringLiteral("Ctrl+D")));

    MnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    MnuHelp->setObjectName(QStringLiteral("MnuHelp"));
    MnuAbout = makeAction(MnuHelp, "MnuAbout", QStringLiteral("About"));

    connect(MnuNew, &QAction::triggered, this, &frmMain::MnuNew_Click);
    connect(MnuOpen, &QAction::triggered, this, &frmMain::MnuOpen_Click);
    connect(MnuSave, &QAction::triggered, this, &frmMain::MnuSave_Click);
    connect(MnuWrite, &QAction::triggered, this, &frmMain::MnuWrite_Click);
    connect(MnuExit, &QAction::triggered, this, &frmMain::MnuExit_Click);
    connect(MnuInstall, &QAction::triggered, this, &frmMain::MnuInstall_Click);
    connect(MnuRXQ, &QAction::triggered, this, &frmMain::MnuRXQ_Click);
    connect(MnuPort, &QAction::triggered, this, &frmMain::MnuPort_Click);
    connect(MnuDate, &QAction::triggered, this, &frmMain::MnuDate_Click);
    connect(MnuAbout, &QAction::triggered, this, &frmMain::MnuAbout_Click);
}

void frmMain::Form_Load()
{
    if (Program.FactoryMode)
        CmdSerialize->setVisible(true);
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
    if (Progressbar1->parentWidget() != Frame7)
        frameLayout_->addWidget(Progressbar1);
    if (fraStatusBar->parentWidget() != centralWidget())
        centralLayout_->addWidget(fraStatusBar);
    Progressbar1->show();
    fraStatusBar->show();
}

// ---- Document labels ----

void frmMain::Check_RML_Status()
{
    if (!Program.Saved)
        Program.RMLFileTitle.clear();
    lblChannelEntries->setText(QString::number(Program.ChannelCount));
    lblRMLFileText->setText(Program.RMLFileTitle);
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
    Reset_All();
    LVW_MAP();
    Check_RML_Status();
}

void frmMain::MnuOpen_Click() { Open_RML(); }

void frmMain::MnuSave_Click()
{
    Save_RML();
    Check_RML_Status();
}

void frmMain::MnuWrite_Click() { writeAll(*this); }

void frmMain::MnuExit_Click() { close(); }

void frmMain::MnuInstall_Click()
{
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
    if (Form_Unload())
        event->ignore();
    else
        event->accept();
}

bool frmMain::Form_Unload()
{
    Program.CancelExit = false;
    Program.RXQSaveCancelled = false;
    Program.RMLSaveCancelled = false;

    if (!Program.RXQListSaved) {
        switch (msgBox(QStringLiteral("Do you want to save the RXQ Configuration List changes to a RXQ "
                                      "Configuration File (.rxq)?"),
                       MsgButtons::YesNoCancel, MsgIcon::None, QStringLiteral("RXQ Configuration File"))) {
        case MsgAnswer::Yes:
            if (!Program.RXQListHasMap) {
                msgBox(QStringLiteral("RXQ Configuration List missing Channel Map. Channel Map required in "
                                      "list to save to RXQ Configuration File."),
                       MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Missing Channel Map"));
                Program.CancelExit = true;
            } else {
                Save_RXQ();
            }
            break;
        case MsgAnswer::No: Program.CancelExit = false; break;
        default: Program.CancelExit = true; break;
        }
    }

    if (!Program.Saved && !Program.CancelExit) {
        switch (msgBox(QStringLiteral("Do you want to save the Channel Map or Installer Menu changes to a QZV "
                                      "Configuration File (.rml)?"),
                       MsgButtons::YesNoCancel, MsgIcon::None, QStringLiteral("QZV Configuration File"))) {
        case MsgAnswer::Yes: Save_RML(); break;
        case MsgAnswer::No: Program.CancelExit = false; break;
        default: Program.CancelExit = true; break;
        }
    }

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


void frmMain::cmdGet_Channel_Map_Click() { channelMapRead(*this); }
void frmMain::cmdSend_Channel_Map_Click() { channelMapWrite(*this); }
void frmMain::CmdLearn_Click() { channelMapLearn(*this); }

} // namespace qzv
