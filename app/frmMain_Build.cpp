// The main window's controls: the channel frame with its list and command
// buttons, the status strip and the menus.
#include "app/frmMain.h"

#include "core/CardLink.h"
#include "core/TransferGuard.h"
#include "core/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qzv {

// Builds the two frames, then the layout that stacks them. Builds the timer and connects signals
// last, because the connections need the buttons and the list to exist. centralLayout_ is kept so
// that returnBars can put the status strip back.
void frmMain::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmMainClient"));
    useWindowBackground(central);
    setCentralWidget(central);
    // 13185 x 7260 twips at 15 twips a pixel.
    resize(879, 484 + menuBar()->sizeHint().height());

    buildChannelFrame(central);
    buildStatusStrip(central);
    auto* layout = centralLayout_ = new QVBoxLayout(central);
    layout->addWidget(Frame7, 1);
    layout->addWidget(fraStatusBar);

    // Timer2 runs from construction and calls the free function Timer2_Timer every 2000 ms. Later,
    // enableTimer2 and stopTimer2 control it through the MainView.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(2000);
    // The lambda captures nothing; passing this as the context disconnects it when the window is
    // destroyed.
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
    // The double-clicked item is dropped, and lvwChannelMap_DblClick relies on ItemClicked
    // instead.
    connect(lvwChannelMap, &QTreeWidget::itemDoubleClicked, this, [this] { lvwChannelMap_DblClick(); });
}

void frmMain::buildChannelFrame(QWidget* central)
{
    // Frame7 stacks the list, the label row, CmdFrame and the progress bar from top to bottom, and
    // the list takes all the spare height.
    Frame7 = new QFrame(central);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    Frame7->setFrameShape(QFrame::StyledPanel);

    lvwChannelMap = new ListView(Frame7);
    lvwChannelMap->setObjectName(QStringLiteral("lvwChannelMap"));
    // Starts with no columns and no header; Form_Load later adds the columns with
    // createChannelColumns.
    lvwChannelMap->setColumnCount(0);
    lvwChannelMap->setHeaderHidden(true);

    lblMappedCH = makeLabel(Frame7, "lblMappedCH", QStringLiteral("Mapped Channels:"), true);
    // Shows "000" until Check_RML_Status writes Program.ChannelCount here.
    lblChannelEntries = makeLabel(Frame7, "lblChannelEntries", QStringLiteral("000"));
    lblChannelEntries->setToolTip(QStringLiteral("Current Channel Map, view and edit in the Channel Map Editor"));
    lblRMLFile = makeLabel(Frame7, "lblRMLFile", QStringLiteral("QZV File:"), true);
    lblRMLFileText = makeLabel(Frame7, "lblRMLFileText", QString());

    // Needs Frame7 to exist already, and must run before frameLayout adds CmdFrame.
    buildCmdFrame();

    Progressbar1 = new QProgressBar(Frame7);
    Progressbar1->setObjectName(QStringLiteral("Progressbar1"));
    // A temporary range, since Form_Load sets it to 0..30.
    Progressbar1->setRange(0, 100);
    Progressbar1->setTextVisible(false);

    auto* labels = new QHBoxLayout;
    labels->addWidget(lblMappedCH);
    labels->addWidget(lblChannelEntries);
    labels->addSpacing(24);
    labels->addWidget(lblRMLFile);
    labels->addWidget(lblRMLFileText, 1);

    // frameLayout_ is kept so that returnBars can append a borrowed Progressbar1 again, which puts
    // it back in its last place.
    auto* frameLayout = frameLayout_ = new QVBoxLayout(Frame7);
    frameLayout->addWidget(lvwChannelMap, 1);
    frameLayout->addLayout(labels);
    frameLayout->addWidget(CmdFrame);
    frameLayout->addWidget(Progressbar1);
}

void frmMain::buildCmdFrame()
{
    // cmdPrint starts disabled until Check_RML_Status finds a map, and CmdSerialize starts hidden
    // until Form_Load sees FactoryMode.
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
    // All six buttons get the button face and guardEntry, and CmdSerialize does even while hidden.
    for (QPushButton* b : {cmdGet_Channel_Map, cmdSend_Channel_Map, CmdLearn, cmdPrint, CmdSerialize, cmdEdit_Map})
        withButtonFace(b);
    auto* buttons = new QHBoxLayout(CmdFrame);
    buttons->setContentsMargins(0, 0, 0, 0);
    // cmdEdit_Map is left out of this loop and added after the stretch, so it sits alone at the
    // right edge.
    for (QPushButton* b : {cmdGet_Channel_Map, cmdSend_Channel_Map, CmdLearn, cmdPrint, CmdSerialize})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdEdit_Map);
    for (QPushButton* b : {cmdGet_Channel_Map, cmdSend_Channel_Map, CmdLearn, cmdPrint, CmdSerialize, cmdEdit_Map})
        guardEntry(b);
}

void frmMain::buildStatusStrip(QWidget* central)
{
    // The strip puts a row of captions above StatusBar1 and its three panels.
    fraStatusBar = new QFrame(central);
    fraStatusBar->setObjectName(QStringLiteral("fraStatusBar"));
    auto* transmit = makeLabel(fraStatusBar, "lbltransmit", QStringLiteral("Transmit"));
    auto* receive = makeLabel(fraStatusBar, "Label3", QStringLiteral("Receive"));
    StatusBar1 = new QStatusBar(fraStatusBar);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Widths are in twips, divided by 15 for pixels: 2100 / 15 gives 140 px for Settings, and 5110
    // / 15 gives 340 px for Status and Data, because integer division drops the remainder.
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
    // 2100 / 15 + 8 = 148 px, so Transmit begins past the width of the Settings panel, and the
    // stretches spread Transmit and Receive over the remaining two panels.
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
    // The actions and separators are added in menu order.
    MnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    MnuFile->setObjectName(QStringLiteral("MnuFile"));
    MnuNew = makeAction(MnuFile, "MnuNew", QStringLiteral("&New "), QKeySequence(QStringLiteral("Ctrl+N")));
    MnuFile->addSeparator();
    MnuOpen = makeAction(MnuFile, "MnuOpen", QStringLiteral("&Open "), QKeySequence(QStringLiteral("Ctrl+O")));
    MnuFile->addSeparator();
    MnuSave = makeAction(MnuFile, "MnuSave", QStringLiteral("&Save "), QKeySequence(QStringLiteral("Ctrl+S")));
    MnuFile->addSeparator();
    MnuWrite = makeAction(MnuFile, "MnuWrite", QStringLiteral("&Write"), QKeySequence(QStringLiteral("Ctrl+W")));
    // Write starts disabled; only Check_RML_Status enables it, once both a map and install data
    // are present.
    setWriteEnabled(false);
    MnuFile->addSeparator();
    MnuExit = makeAction(MnuFile, "MnuExit", QStringLiteral("E&xit"));

    MnuConfigure = menuBar()->addMenu(QStringLiteral("&Configure"));
    MnuConfigure->setObjectName(QStringLiteral("MnuConfigure"));
    MnuInstall = makeAction(MnuConfigure, "MnuInstall", QStringLiteral("QZV &Installer Menu"),
                            QKeySequence(QStringLiteral("Ctrl+I")));
    MnuTV = makeAction(MnuConfigure, "MnuTV", QStringLiteral("QZV &TV Setup"), QKeySequence(QStringLiteral("Ctrl+T")));
    // TV Setup stays hidden and has no handler connected.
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
    // Exit and About are left out of guardEntry, and so is the hidden TV item.
    for (QAction* a : {MnuNew, MnuOpen, MnuSave, MnuWrite, MnuInstall, MnuRXQ, MnuPort, MnuDate})
        guardEntry(a);

    // Each visible action is connected to its handler after every menu has been built.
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

} // namespace qzv
