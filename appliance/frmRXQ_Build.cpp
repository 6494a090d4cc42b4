// The appliance window's controls: its frames, the configuration list, the
// menus, and the handlers they are bound to.
#include "appliance/frmRXQ.h"

#include "appliance/RXQList.h"
#include "core/TransferGuard.h"
#include "core/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qzv {

// Builds the whole window body. The sub-builders run before the layouts that place their frames
// (fraChannelMap, Frame3, fraDefault, fraRXQFileCommands, fraIPAddr), so those pointers are set
// when they are added. The event-filter loop comes last because its widgets are made inside those
// sub-builders.
void frmRXQ::buildControls()
{
    // The central widget is parented to the window, and every frame below descends from it, so
    // Qt's parent ownership deletes the whole tree with the window.
    auto* central = new QWidget(this);
    setCentralWidget(central);
    Frame1 = new QFrame(central);
    Frame1->setObjectName(QStringLiteral("Frame1"));

    // ---- Left: the current document ----
    lblRMLFile = makeLabel(Frame1, "lblRMLFile", QStringLiteral("QZV File:"), true);
    lblRMLFileText = makeLabel(Frame1, "lblRMLFileText", QString());
    // Each builder sets the member pointers the left column needs: fraChannelMap, then Frame3,
    // then fraDefault.
    buildChannelMapFrame();
    buildInstallerMenuFrame();
    buildTemplateFrame();
    auto* fileLine = new QHBoxLayout;
    fileLine->addWidget(lblRMLFile);
    fileLine->addWidget(lblRMLFileText, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(fileLine);
    left->addWidget(fraChannelMap);
    left->addWidget(Frame3);
    left->addWidget(fraDefault);
    // The trailing stretch takes any extra height, so the three frames stay packed at the top of
    // the left column.
    left->addStretch();

    // ---- Right: the configuration list ----
    buildConfigurationFrame();
    // buildConfigurationFrame makes fraRXQFileCommands and, through its own helpers, the five
    // command frames; buildAddressFrame makes fraIPAddr and txtRXQIPAddr.
    buildAddressFrame();
    auto* right = new QVBoxLayout;
    // Stretch 1 on the configuration frame and none on the address frame: all extra height goes to
    // the list side, and the address frame keeps its natural height.
    right->addWidget(fraRXQFileCommands, 1);
    right->addWidget(fraIPAddr);

    auto* frameLayout = new QHBoxLayout(Frame1);
    // Stretch factors 2 and 3 split extra width between the columns. For example, 500 spare pixels
    // give about 200 to the document side and 300 to the configuration side.
    frameLayout->addLayout(left, 2);
    frameLayout->addLayout(right, 3);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(Frame1);

    // Installing this window as the filter sends these four widgets' events to frmRXQ::eventFilter
    // before the widgets see them. Their tooltips offer a double click, which plain labels and a
    // read-only line edit do not otherwise react to.
    for (QObject* watched : std::initializer_list<QObject*>{lblMappedCH, lblChannelEntries, lblInstall, txtRXQIPAddr})
        watched->installEventFilter(this);
}

// Builds the channel-map strip: an entry count, a caption, and the two copy buttons between the
// document and the configuration list.
void frmRXQ::buildChannelMapFrame()
{
    fraChannelMap = makeFrame(Frame1, "fraChannelMap", QStringLiteral("QZV Channel Map"));
    const QString mapTip = QStringLiteral("Current QZV Channel Map.  Double click to view.  From there, edit using the "
                                          "QZV Channel Map Editor");
    // "000" is only the initial text of the count; the tooltip, shared with the caption, points
    // the user to the double click.
    lblChannelEntries = makeLabel(fraChannelMap, "lblChannelEntries", QStringLiteral("000"));
    lblChannelEntries->setToolTip(mapTip);
    lblMappedCH = makeLabel(fraChannelMap, "lblMappedCH", QStringLiteral(" Mapped Channels"));
    lblMappedCH->setToolTip(mapTip);
    cmdCopy_From_Cannel_Map = makeButton(fraChannelMap, "cmdCopy_From_Cannel_Map", QStringLiteral(">>"),
        QStringLiteral("Click to copy the current QZV Channel Map to the RXQ Configuration list"));
    cmdCopy_To_Cannel_Map = makeButton(fraChannelMap, "cmdCopy_To_Cannel_Map", QStringLiteral("<<"),
        QStringLiteral("Click to make the Channel Map in the RXQ Configuration list the current QZV Channel Map"));
    auto* mapLayout = new QHBoxLayout(fraChannelMap);
    mapLayout->addWidget(lblChannelEntries);
    mapLayout->addWidget(lblMappedCH, 1);
    // "<<" is added before ">>" so each arrow points toward its destination: the document on the
    // left, the configuration list on the right.
    mapLayout->addWidget(cmdCopy_To_Cannel_Map);
    mapLayout->addWidget(cmdCopy_From_Cannel_Map);
    guardEntry(cmdCopy_To_Cannel_Map);
    guardEntry(cmdCopy_From_Cannel_Map);
}

// Builds the installer-menu settings group inside Frame3. Frame3 has no title of its own and only
// wraps fraInstallerMenu.
void frmRXQ::buildInstallerMenuFrame()
{
    Frame3 = new QFrame(Frame1);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    fraInstallerMenu = makeFrame(Frame3, "fraInstallerMenu", QStringLiteral("Installer Menu"));
    Label1 = makeLabel(fraInstallerMenu, "Label1", QStringLiteral("QZV Installer Menu Settings"));
    lblInstall = makeLabel(fraInstallerMenu, "lblInstall", QString());
    lblInstall->setToolTip(QStringLiteral("Current QZV Installer Menu settings.  Double click to view and edit in the "
                                          "QZV Installer Menu Configuration Utility"));
    lblInstall->setWordWrap(true);
    cmdCopy_From_Install = makeButton(fraInstallerMenu, "cmdCopy_From_Install", QStringLiteral(">>"),
        QStringLiteral("Click to copy the current model's Installer Menu settings to the RXQ Configuration list"));
    // Both copy buttons are created disabled; nothing in this builder turns them on.
    cmdCopy_From_Install->setEnabled(false);
    cmdCopy_To_Install = makeButton(fraInstallerMenu, "cmdCopy_To_Install", QStringLiteral("<<"),
        QStringLiteral("Click to make the highlighted model's Installer Menu profile in the RXQ Configuration list the "
                       "current Installer Menu settings"));
    cmdCopy_To_Install->setEnabled(false);
    auto* installLayout = new QGridLayout(fraInstallerMenu);
    installLayout->addWidget(Label1, 0, 0);
    installLayout->addWidget(lblInstall, 1, 0);
    installLayout->addWidget(cmdCopy_To_Install, 0, 1, 2, 1);
    installLayout->addWidget(cmdCopy_From_Install, 0, 2, 2, 1);
    guardEntry(cmdCopy_To_Install);
    guardEntry(cmdCopy_From_Install);
    installLayout->setColumnStretch(0, 1);
    auto* frame3Layout = new QVBoxLayout(Frame3);
    // Zero margins keep the wrapper from adding an inset around the titled group, so it lines up
    // with the other left-column frames.
    frame3Layout->setContentsMargins(0, 0, 0, 0);
    frame3Layout->addWidget(fraInstallerMenu);
}

// Builds the template picker: a region box, a chassis drop-down, a Load button and a wrapped note
// reusing the tooltip text.
void frmRXQ::buildTemplateFrame()
{
    fraDefault = makeFrame(Frame1, "fraDefault", QStringLiteral("Installer Menu Templates"));
    setBold(fraDefault, true);
    const QString templateTip = QStringLiteral("A template contains the default settings pertaining to its chassis model");
    lblRegion = makeLabel(fraDefault, "lblRegion", QStringLiteral("Region:"));
    cboRegion = new QComboBox(fraDefault);
    cboRegion->setObjectName(QStringLiteral("cboRegion"));
    cboRegion->setToolTip(templateTip);
    lblChassis = makeLabel(fraDefault, "lblChassis", QStringLiteral("Chassis:"));
    // A DropDownList, not a plain QComboBox, because connectHandlers assigns its onDropDown
    // callback.
    cboDefaultTemplates = new DropDownList(fraDefault);
    cboDefaultTemplates->setObjectName(QStringLiteral("cboDefaultTemplates"));
    cboDefaultTemplates->setToolTip(templateTip);
    cmdDefault = makeButton(fraDefault, "cmdDefault", QStringLiteral("Load"),
        QStringLiteral("Click to load the model's default Installer Menu template as the current Installer Menu "
                       "settings"));
    lblTemplateNote = makeLabel(fraDefault, "lblTemplateNote", QStringLiteral("Note:  ") + templateTip);
    lblTemplateNote->setWordWrap(true);
    for (QWidget* w : std::initializer_list<QWidget*>{lblRegion, cboRegion, lblChassis, cboDefaultTemplates, cmdDefault,
                                                      lblTemplateNote})
        setBold(w, false);
    auto* defaultLayout = new QGridLayout(fraDefault);
    defaultLayout->addWidget(lblRegion, 0, 0);
    defaultLayout->addWidget(cboRegion, 0, 1);
    defaultLayout->addWidget(lblChassis, 1, 0);
    defaultLayout->addWidget(cboDefaultTemplates, 1, 1);
    defaultLayout->addWidget(cmdDefault, 1, 2);
    defaultLayout->addWidget(lblTemplateNote, 2, 0, 1, 3);
    defaultLayout->setColumnStretch(1, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{cboRegion, cboDefaultTemplates, cmdDefault})
        guardEntry(w);
}

// Builds the right-hand configuration group: the list and its Remove button in column 0, and the
// five command frames stacked in column 1.
void frmRXQ::buildConfigurationFrame()
{
    fraRXQFileCommands = makeFrame(Frame1, "fraRXQFileCommands", QStringLiteral("RXQ Configuration"));
    lblRXQConfigList = makeLabel(fraRXQFileCommands, "lblRXQConfigList", QStringLiteral("RXQ Configuration List"));
    lvwRXQFile = new ListView(fraRXQFileCommands);
    lvwRXQFile->setObjectName(QStringLiteral("lvwRXQFile"));
    lvwRXQFile->setColumnCount(1);
    lvwRXQFile->setHeaderLabels({QString()});
    lvwRXQFile->header()->setStretchLastSection(true);
    // Wide enough for the longest entry it can hold, beside a full list's scroll bar.
    int widest = 0;
    // The minimum width comes from the longest texts the list can hold, measured in the list's own
    // font. For example, a widest text of 200 px, a frame width of 1 and a scroll bar hint of 15
    // give 200 + 16 + 2 + 15 = 233.
    for (const QString& text : longestListTexts())
        widest = std::max(widest, lvwRXQFile->fontMetrics().horizontalAdvance(text));
    lvwRXQFile->setMinimumWidth(widest + 16 + 2 * lvwRXQFile->frameWidth() +
                                lvwRXQFile->verticalScrollBar()->sizeHint().width());
    cmdDelete_RXQ = makeButton(fraRXQFileCommands, "cmdDelete_RXQ", QStringLiteral("Remove Item"),
                               QStringLiteral("Click to remove an item from the RXQ Configuration list"));

    // These helpers must run before the grid below, which adds the frames they create.
    buildFileFrames();
    buildApplianceFrames();

    auto* commandsLayout = new QGridLayout(fraRXQFileCommands);
    commandsLayout->addWidget(lblRXQConfigList, 0, 0);
    commandsLayout->addWidget(lvwRXQFile, 1, 0, 4, 1);
    commandsLayout->addWidget(cmdDelete_RXQ, 5, 0);
    commandsLayout->addWidget(fraRXQFile, 1, 1);
    commandsLayout->addWidget(fraRXQFileTransfer, 2, 1);
    commandsLayout->addWidget(fraRXQClock, 3, 1);
    commandsLayout->addWidget(fraBroadcastRate, 4, 1);
    commandsLayout->addWidget(fraRXQFirmware, 5, 1);
    commandsLayout->setColumnStretch(0, 3);
    commandsLayout->setColumnStretch(1, 2);
    guardEntry(lvwRXQFile);
    guardEntry(cmdDelete_RXQ);
}

// Builds the two button rows for local files (New, Open, Save) and for the appliance transfer
// (Write, Read). Each button is passed to guardEntry.
void frmRXQ::buildFileFrames()
{
    fraRXQFile = makeFrame(fraRXQFileCommands, "fraRXQFile", QStringLiteral("RXQ File"));
    cmdNew_RXQ = makeButton(fraRXQFile, "cmdNew_RXQ", QStringLiteral("&New"),
                            QStringLiteral("Click to clear the RXQ Configuration list"));
    cmdOpen_RXQ = makeButton(fraRXQFile, "cmdOpen_RXQ", QStringLiteral("&Open"),
                             QStringLiteral("Click to open a saved RXQ Configuration File (.rxq)"));
    cmdSave_RXQ = makeButton(fraRXQFile, "cmdSave_RXQ", QStringLiteral("&Save"),
                             QStringLiteral("Click to save the current RXQ Configuration list to a file (.rxq)"));
    auto* fileLayout = new QHBoxLayout(fraRXQFile);
    // A single loop both places and guards the three file buttons, so the layout order left to
    // right is New, Open, Save.
    for (QPushButton* b : {cmdNew_RXQ, cmdOpen_RXQ, cmdSave_RXQ}) {
        fileLayout->addWidget(b);
        guardEntry(b);
    }

    fraRXQFileTransfer = makeFrame(fraRXQFileCommands, "fraRXQFileTransfer", QStringLiteral("RXQ Configuration Transfer"));
    cmdWrite_RXQ = makeButton(fraRXQFileTransfer, "cmdWrite_RXQ", QStringLiteral("&Write"),
                              QStringLiteral("Click to send the current RXQ Configuration list to the RXQ as config.rxq"));
    cmdRead_RXQ = makeButton(fraRXQFileTransfer, "cmdRead_RXQ", QStringLiteral("&Read"),
        QStringLiteral("Click to retrieve the current RXQ Configuration list from the RXQ as config.rxq"));
    auto* transferLayout = new QHBoxLayout(fraRXQFileTransfer);
    transferLayout->addWidget(cmdWrite_RXQ);
    transferLayout->addWidget(cmdRead_RXQ);
    guardEntry(cmdWrite_RXQ);
    guardEntry(cmdRead_RXQ);
}

// Builds the clock, broadcast-rate and firmware frames. These are the actions the transfers file
// sends to the appliance.
void frmRXQ::buildApplianceFrames()
{
    fraRXQClock = makeFrame(fraRXQFileCommands, "fraRXQClock", QStringLiteral("RXQ Clock"));
    lblRXQClock = makeLabel(fraRXQClock, "lblRXQClock", QStringLiteral("Date & Time"));
    lblDST = makeLabel(fraRXQClock, "lblDST", QStringLiteral("Auto"));
    chkDST = new QCheckBox(QStringLiteral("DST"), fraRXQClock);
    chkDST->setObjectName(QStringLiteral("chkDST"));
    // DST starts checked. cmdDateTime_Click passes chkDST->isChecked() to setRXQClock, so this
    // default reaches the clock request unless the user clears it.
    chkDST->setChecked(true);
    chkDST->setToolTip(QStringLiteral("When Checked, RXQ's Clock automatically observes Daylight Saving Time"));
    cmdDateTime = makeButton(fraRXQClock, "cmdDateTime", QStringLiteral("Set Clock"),
                             QStringLiteral("Click to set the Date & Time of the RXQ"));
    auto* clockLayout = new QGridLayout(fraRXQClock);
    // Set Clock sits in row 1 column 0 under the "Date & Time" caption. The DST box sits in row 1
    // column 1 under "Auto".
    clockLayout->addWidget(lblRXQClock, 0, 0);
    clockLayout->addWidget(lblDST, 0, 1);
    clockLayout->addWidget(chkDST, 1, 1);
    clockLayout->addWidget(cmdDateTime, 1, 0);
    guardEntry(cmdDateTime);

    fraBroadcastRate = makeFrame(fraRXQFileCommands, "fraBroadcastRate", QStringLiteral("RXQ Broadcast"));
    fraBroadcastRate->setToolTip(QStringLiteral("Click Set Rate button to set the Broadcast Rate of the RXQ"));
    // The caption states the accepted range. The full rate list, as counted in the transfers file,
    // is the blank entry, "0" and "60" to "999": 1 + 1 + 940 = 942 items.
    lblBroadcastRate = makeLabel(fraBroadcastRate, "lblBroadcastRate", QStringLiteral("Adjust Rate (0, 60-999 sec)"));
    cboBroadcastRate = new DropDownList(fraBroadcastRate);
    cboBroadcastRate->setObjectName(QStringLiteral("cboBroadcastRate"));
    cboBroadcastRate->setToolTip(QStringLiteral("Set to a value of 0 or 60-999 seconds. Zero (0) will prevent the RXQ "
                                                "from Broadcasting"));
    cmdBroadcastRate = makeButton(fraBroadcastRate, "cmdBroadcastRate", QStringLiteral("Set Rate"));
    auto* rateLayout = new QGridLayout(fraBroadcastRate);
    rateLayout->addWidget(lblBroadcastRate, 0, 0, 1, 2);
    rateLayout->addWidget(cboBroadcastRate, 1, 0);
    rateLayout->addWidget(cmdBroadcastRate, 1, 1);
    guardEntry(cmdBroadcastRate);

    fraRXQFirmware = makeFrame(fraRXQFileCommands, "fraRXQFirmware", QStringLiteral("RXQ Firmware Version"));
    // The appliance's text may be as long as 64 characters: it must not widen the window.
    lblFWver = new ElidedLabel(fraRXQFirmware);
    lblFWver->setObjectName(QStringLiteral("lblFWver"));
    cmdRXQFirmware = makeButton(fraRXQFirmware, "cmdRXQFirmware", QStringLiteral("Get FW"),
                                QStringLiteral("Click to get the version of Firmware in the RXQ"));
    auto* firmwareLayout = new QHBoxLayout(fraRXQFirmware);
    // Stretch 1 lets the eliding label take the row's spare width and keeps the Get FW button at
    // its natural size.
    firmwareLayout->addWidget(lblFWver, 1);
    firmwareLayout->addWidget(cmdRXQFirmware);
    guardEntry(cmdRXQFirmware);
}

// Builds the address group: the utility's address in a large bold read-only field, a hidden
// "Contacting RXQ..." status label and a wrapped note.
void frmRXQ::buildAddressFrame()
{
    fraIPAddr = makeFrame(Frame1, "fraIPAddr", QStringLiteral("RXQ IP Communication"));
    Label3 = makeLabel(fraIPAddr, "Label3", QStringLiteral("Configuration Utility's IP Address"));
    txtRXQIPAddr = new QLineEdit(fraIPAddr);
    txtRXQIPAddr->setObjectName(QStringLiteral("txtRXQIPAddr"));
    // The field is read-only. Its text changes through the address dialog, whose addressChanged
    // signal showAddressDialog connects to setText.
    txtRXQIPAddr->setReadOnly(true);
    QFont addressFont = txtRXQIPAddr->font();
    addressFont.setBold(true);
    addressFont.setPointSize(12);
    txtRXQIPAddr->setFont(addressFont);
    txtRXQIPAddr->setToolTip(QStringLiteral("Double click IP Address to edit.  This IP Address is used by the RXQ "
                                            "Configuration Utility to communicate with the RXQ"));
    lblRXQtftp = makeLabel(fraIPAddr, "lblRXQtftp", QStringLiteral("Contacting RXQ..."));
    // Hidden until showToolBusy makes it visible and repaints it while the outside tool runs.
    lblRXQtftp->setVisible(false);
    Label4 = makeLabel(fraIPAddr, "Label4", QStringLiteral("Important:"), true);
    lblDHCPNote = makeLabel(fraIPAddr, "lblDHCPNote", QStringLiteral("To communicate with the RXQ, confirm the Utility's "
                                                                     "IP Address is set to the RXQ's IP Address."));
    lblDHCPNote->setWordWrap(true);
    auto* addressLayout = new QGridLayout(fraIPAddr);
    addressLayout->addWidget(Label3, 0, 0);
    addressLayout->addWidget(txtRXQIPAddr, 1, 0);
    addressLayout->addWidget(lblRXQtftp, 1, 1);
    addressLayout->addWidget(Label4, 2, 0);
    // The note spans both columns so it wraps under the field and the status label together.
    addressLayout->addWidget(lblDHCPNote, 3, 0, 1, 2);
}

// Builds the File, Configure and Help menus. File actions are separated one from another, and
// Configure's address item is set apart below the three QZV editors.
void frmRXQ::buildMenus()
{
    MnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    MnuFile->setObjectName(QStringLiteral("MnuFile"));
    MnuNew = makeAction(MnuFile, "MnuNew", QStringLiteral("&New"), QKeySequence(QStringLiteral("Ctrl+N")));
    MnuFile->addSeparator();
    MnuOpen = makeAction(MnuFile, "MnuOpen", QStringLiteral("&Open"), QKeySequence(QStringLiteral("Ctrl+O")));
    MnuFile->addSeparator();
    MnuSave = makeAction(MnuFile, "MnuSave", QStringLiteral("&Save"), QKeySequence(QStringLiteral("Ctrl+S")));
    MnuFile->addSeparator();
    MnuExit = makeAction(MnuFile, "MnuExit", QStringLiteral("E&xit"));

    MnuConfigure = menuBar()->addMenu(QStringLiteral("&Configure"));
    MnuConfigure->setObjectName(QStringLiteral("MnuConfigure"));
    MnuMain = makeAction(MnuConfigure, "MnuMain", QStringLiteral("QZV Channel &Map"), QKeySequence(QStringLiteral("Ctrl+M")));
    MnuInstall = makeAction(MnuConfigure, "MnuInstall", QStringLiteral("QZV &Installer Menu"),
                            QKeySequence(QStringLiteral("Ctrl+I")));
    MnuTV = makeAction(MnuConfigure, "MnuTV", QStringLiteral("QZV &TV Setup"), QKeySequence(QStringLiteral("Ctrl+T")));
    // The TV Setup action is created with its Ctrl+T shortcut but hidden.
    MnuTV->setVisible(false);
    MnuConfigure->addSeparator();
    MnuRXQIPAddr = makeAction(MnuConfigure, "MnuRXQIPAddr", QStringLiteral("RXQ Utility's IP Address"));

    MnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    MnuHelp->setObjectName(QStringLiteral("MnuHelp"));
    MnuAbout = makeAction(MnuHelp, "MnuAbout", QStringLiteral("About"));
    // Exit, TV Setup and About are not in this list; only the six listed actions are passed to
    // guardEntry.
    for (QAction* a : {MnuNew, MnuOpen, MnuSave, MnuMain, MnuInstall, MnuRXQIPAddr})
        guardEntry(a);
}

// Wires every control to its handler. It dereferences the widgets and actions made by
// buildControls and buildMenus, so it must be called after both.
void frmRXQ::connectHandlers()
{
    connect(MnuNew, &QAction::triggered, this, &frmRXQ::MnuNew_Click);
    connect(MnuOpen, &QAction::triggered, this, &frmRXQ::MnuOpen_Click);
    connect(MnuSave, &QAction::triggered, this, &frmRXQ::MnuSave_Click);
    connect(MnuExit, &QAction::triggered, this, &frmRXQ::MnuExit_Click);
    connect(MnuMain, &QAction::triggered, this, &frmRXQ::MnuMain_Click);
    connect(MnuInstall, &QAction::triggered, this, &frmRXQ::MnuInstall_Click);
    connect(MnuRXQIPAddr, &QAction::triggered, this, &frmRXQ::MnuRXQIPAddr_Click);
    connect(MnuAbout, &QAction::triggered, this, &frmRXQ::MnuAbout_Click);

    // The list's single click goes through the ListView's onItemClick callback member, while the
    // double click uses QTreeWidget's own itemDoubleClicked signal.
    lvwRXQFile->onItemClick = [this](QTreeWidgetItem* item) { lvwRXQFile_ItemClick(item); };
    connect(lvwRXQFile, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { lvwRXQFile_DblClick(item); });
    connect(cmdNew_RXQ, &QPushButton::clicked, this, &frmRXQ::cmdNew_RXQ_Click);
    connect(cmdDelete_RXQ, &QPushButton::clicked, this, &frmRXQ::cmdDelete_RXQ_Click);
    connect(cmdCopy_From_Cannel_Map, &QPushButton::clicked, this, &frmRXQ::cmdCopy_From_Cannel_Map_Click);
    connect(cmdCopy_To_Cannel_Map, &QPushButton::clicked, this, &frmRXQ::cmdCopy_To_Cannel_Map_Click);
    connect(cmdCopy_From_Install, &QPushButton::clicked, this, &frmRXQ::cmdCopy_From_Install_Click);
    connect(cmdCopy_To_Install, &QPushButton::clicked, this, &frmRXQ::cmdCopy_To_Install_Click);
    // The combo boxes and the check box are wired through onChange, and the buttons through their
    // clicked signal.
    onChange(cboRegion, [this] { cboRegion_Click(); });
    // The drop-down callback runs when the list is opened, separately from the onChange handler on
    // the next line.
    cboDefaultTemplates->onDropDown = [this] { cboDefaultTemplates_DropDown(); };
    onChange(cboDefaultTemplates, [this] { cboDefaultTemplates_Click(); });
    connect(cmdDefault, &QPushButton::clicked, this, &frmRXQ::cmdDefault_Click);
    connect(cmdOpen_RXQ, &QPushButton::clicked, this, &frmRXQ::cmdOpen_RXQ_Click);
    connect(cmdSave_RXQ, &QPushButton::clicked, this, &frmRXQ::cmdSave_RXQ_Click);

    connect(cmdWrite_RXQ, &QPushButton::clicked, this, &frmRXQ::cmdWrite_RXQ_Click);
    connect(cmdRead_RXQ, &QPushButton::clicked, this, &frmRXQ::cmdRead_RXQ_Click);
    connect(cmdDateTime, &QPushButton::clicked, this, &frmRXQ::cmdDateTime_Click);
    connect(cmdBroadcastRate, &QPushButton::clicked, this, &frmRXQ::cmdBroadcastRate_Click);
    connect(cmdRXQFirmware, &QPushButton::clicked, this, &frmRXQ::cmdRXQFirmware_Click);
    onChange(chkDST, [this] { chkDST_Click(); });
    // When the rate list still holds all 942 items, cboBroadcastRate_DropDown removes the blank
    // first entry and clears the selection with signals blocked. resetBroadcastRate puts the blank
    // back and disables Set Rate.
    cboBroadcastRate->onDropDown = [this] { cboBroadcastRate_DropDown(); };
    // cboBroadcastRate_Click enables Set Rate only when the chosen text is not blank after
    // trimming.
    onChange(cboBroadcastRate, [this] { cboBroadcastRate_Click(); });
}

} // namespace qzv
