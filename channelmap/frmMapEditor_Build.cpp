// The channel-map editor's controls: its frames, lists and buttons and their layout.
#include "channelmap/frmMapEditor.h"

#include "core/ChannelRow.h"
#include "core/Widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qzv {
namespace {

// Each number list takes one entry at a time, which selectedLogical relies on when it reads the
// current item and checks that it is selected. Uniform item sizes let the view skip measuring
// every row: Form_Load fills the logical list with 1000 entries, 0 through 999.
QListWidget* makeNumberList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setFixedWidth(72);
    list->setMinimumHeight(110);
    return list;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& caption, const QString& tip)
{
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(QLatin1String(name));
    check->setToolTip(tip);
    return check;
}

} // namespace

// The order matters: every frame, list and button must exist before layOutEditor places them and
// before the tab chain and handlers below refer to them. The constructor calls Form_Load only
// after this returns, so the lists are still empty here.
void frmMapEditor::buildControls()
{
    useWindowBackground(this);

    fraEditor = new QFrame(this);
    fraEditor->setObjectName(QStringLiteral("fraEditor"));
    fraEditor->setFrameShape(QFrame::StyledPanel);

    cmdAdd = makeButton(fraEditor, "cmdAdd", QStringLiteral("&Add"),
                        QStringLiteral("Add a new Logical channel to the QZV Channel Map"));
    cmdEdit = makeButton(fraEditor, "cmdEdit", QStringLiteral("&Update"),
                         QStringLiteral("Update the defining elements of a Logical channel in the QZV Channel Map"));
    // Update and Delete start disabled; lstLogical_Click enables them only when the selected
    // logical number is already in the table.
    cmdEdit->setEnabled(false);
    cmdDelete = makeButton(fraEditor, "cmdDelete", QStringLiteral("&Delete"),
                           QStringLiteral("Delete a Logical channel in the QZV Channel Map"));
    cmdDelete->setEnabled(false);

    buildNumberFrames();
    buildLabelFrame();
    buildIconFrame();
    buildAttributeFrame();

    lvwEditorMap = new ListView(fraEditor);
    lvwEditorMap->setObjectName(QStringLiteral("lvwEditorMap"));
    // The header stays hidden, since LVW_Editor_Map builds the columns later.
    lvwEditorMap->setColumnCount(0);   // LVW_Editor_Map creates them
    lvwEditorMap->setHeaderHidden(true);
    lvwEditorMap->setMinimumHeight(200);

    lblMappedCH = new QLabel(QStringLiteral("Mapped Channels:"), fraEditor);
    lblMappedCH->setObjectName(QStringLiteral("lblMappedCH"));
    QFont bold = lblMappedCH->font();
    bold.setBold(true);
    lblMappedCH->setFont(bold);
    lblChannelEntries = new QLabel(fraEditor);
    lblChannelEntries->setObjectName(QStringLiteral("lblChannelEntries"));
    lblChannelEntries->setToolTip(QStringLiteral("Current Channel Map, view and edit in the Channel Map Editor"));

    cmdExit = makeButton(fraEditor, "cmdExit", QStringLiteral("E&xit"), QStringLiteral("Exit the Channel Map Editor"));

    layOutEditor();

    // The chain runs through consecutive pairs: 16 widgets give 15 setTabOrder calls. The
    // icon-number list comes after Exit, not beside Lookup by Name, and the attribute boxes run
    // Blank Video, OSD, Encrypted.
    QWidget* const order[] = {cmdAdd,   cmdEdit, cmdDelete, lstLogical,   lstPhysical, lstMajor,
                              lstMinor, txtLabel, cmdIcon, txtIcon,   lvwEditorMap, cmdExit,     cboIconNum,
                              chkVideo, chkOSD,   chkEncrypted};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // These handlers are wired before Form_Load runs, so a change signal raised by Form_Load's
    // first selection can already reach lstLogical_Click. That is why Form_Load clears EditorReady
    // around that selection.
    onChange(lstLogical, [this] { lstLogical_Click(); });
    onChange(lstPhysical, [this] { lstPhysical_Click(); });
    onChange(cboIconNum, [this] { cboIconNum_Click(); });
    // Both are single callbacks on the list types, not Qt connections, so a second assignment
    // replaces the first.
    cboIconNum->onDropDown = [this] { cboIconNum_DropDown(); };
    lvwEditorMap->onItemClick = [this](QTreeWidgetItem*) { lvwEditorMap_ItemClick(); };
    connect(cmdAdd, &QPushButton::clicked, this, &frmMapEditor::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmMapEditor::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmMapEditor::cmdDelete_Click);
    connect(cmdIcon, &QPushButton::clicked, this, &frmMapEditor::cmdIcon_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMapEditor::cmdExit_Click);
}

void frmMapEditor::buildNumberFrames()
{
    fraLogical = makeFrame(fraEditor, "fraLogical", QStringLiteral("Logical Channel"));
    lstLogical = makeNumberList(fraLogical, "lstLogical");
    (new QVBoxLayout(fraLogical))->addWidget(lstLogical);

    fraPhysical = makeFrame(fraEditor, "fraPhysical", QStringLiteral("RF Channel"));
    lstPhysical = makeNumberList(fraPhysical, "lstPhysical");
    (new QVBoxLayout(fraPhysical))->addWidget(lstPhysical);

    fraChannel = makeFrame(fraEditor, "fraChannel", QStringLiteral("Channel"));
    lstMajor = makeNumberList(fraChannel, "lstMajor");
    lstMinor = makeNumberList(fraChannel, "lstMinor");
    // The captions sit in row 0 and the lists in row 1, which keeps each caption over its own
    // column.
    auto* channelLayout = new QGridLayout(fraChannel);
    channelLayout->addWidget(new QLabel(QStringLiteral("Major"), fraChannel), 0, 0, Qt::AlignHCenter);
    channelLayout->addWidget(new QLabel(QStringLiteral("Minor"), fraChannel), 0, 1, Qt::AlignHCenter);
    channelLayout->addWidget(lstMajor, 1, 0);
    channelLayout->addWidget(lstMinor, 1, 1);
}

void frmMapEditor::buildLabelFrame()
{
    fraLabel = makeFrame(fraEditor, "fraLabel", QStringLiteral("Channel Label"));
    txtLabel = new QLineEdit(fraLabel);
    txtLabel->setObjectName(QStringLiteral("txtLabel"));
    // The length limit comes from LabelLength, while the caption below is fixed text. Add and
    // Update also trim the label and reject characters outside the card's code page.
    txtLabel->setMaxLength(LabelLength);
    auto* labelLayout = new QVBoxLayout(fraLabel);
    labelLayout->addWidget(txtLabel);
    labelLayout->addWidget(new QLabel(QStringLiteral("7 Character Limit"), fraLabel));
    labelLayout->addStretch();
}

void frmMapEditor::buildIconFrame()
{
    fraIcon = makeFrame(fraEditor, "fraIcon", QStringLiteral("Channel ICON"));
    cboIconNum = new DropDownList(fraIcon);
    cboIconNum->setObjectName(QStringLiteral("cboIconNum"));
    cboIconNum->setToolTip(QStringLiteral("Retrieve a channel ICON by selecting its number"));
    // The list holds the placeholder, "None", and one entry for each logo from 0 through
    // LastLogoWithPicture, so 15 rows show at a time and the rest scroll.
    cboIconNum->setMaxVisibleItems(15);
    cmdIcon = new QPushButton(QStringLiteral("Lookup by Name"), fraIcon);
    cmdIcon->setObjectName(QStringLiteral("cmdIcon"));
    cmdIcon->setToolTip(
        QStringLiteral("Retrieve a channel ICON by locating it in the alphabetical list by its name"));
    txtIcon = new QLineEdit(fraIcon);
    txtIcon->setObjectName(QStringLiteral("txtIcon"));
    auto* iconLayout = new QGridLayout(fraIcon);
    iconLayout->addWidget(cboIconNum, 0, 0);
    // Row 0 holds the number list, "OR" and the name button. The description caption and field
    // span all three columns, and the stretch on row 3 keeps them pressed to the top.
    iconLayout->addWidget(new QLabel(QStringLiteral("OR"), fraIcon), 0, 1, Qt::AlignCenter);
    iconLayout->addWidget(cmdIcon, 0, 2);
    iconLayout->addWidget(new QLabel(QStringLiteral("Description"), fraIcon), 1, 0, 1, 3);
    iconLayout->addWidget(txtIcon, 2, 0, 1, 3);
    iconLayout->setRowStretch(3, 1);
}

void frmMapEditor::buildAttributeFrame()
{
    fraAttribute = makeFrame(fraEditor, "fraAttribute", QStringLiteral("Attribute"));
    chkEncrypted = makeCheck(fraAttribute, "chkEncrypted", QStringLiteral("Encrypted"),
                             QStringLiteral("Select to allow decryption of encrypted content on this channel"));
    chkOSD = makeCheck(fraAttribute, "chkOSD", QStringLiteral("OSD"),
                       QStringLiteral("Select to show the Logical channel number and Label and/or ICON in the channel "
                                      "On Screen Display"));
    // OSD starts checked, as Clear_Controls and an unused logical number also leave it.
    chkOSD->setChecked(true);
    chkVideo = makeCheck(fraAttribute, "chkVideo", QStringLiteral("Blank Video"),
                         QStringLiteral("Select to blank the video screen when defining an audio only channel"));
    auto* attributeLayout = new QVBoxLayout(fraAttribute);
    // The boxes stack as Encrypted, OSD, Blank Video, the same order in which entryValues adds E,
    // O and B to the attribute text.
    for (QCheckBox* c : {chkEncrypted, chkOSD, chkVideo})
        attributeLayout->addWidget(c);
    attributeLayout->addStretch();
}

// The number frames and the buttons in a row, the label, attribute and icon
// frames stacked between them; the list and the footer below.
void frmMapEditor::layOutEditor()
{
    auto* entries = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{fraLogical, fraPhysical, fraChannel})
        entries->addWidget(w);
    auto* right = new QVBoxLayout;
    auto* textFrames = new QHBoxLayout;
    textFrames->addWidget(fraLabel);
    textFrames->addWidget(fraAttribute);
    right->addLayout(textFrames);
    right->addWidget(fraIcon, 1);
    // The right column gets all the spare width; the three number frames hold lists fixed at 72
    // pixels, and the buttons keep their natural size.
    entries->addLayout(right, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete})
        buttons->addWidget(b);
    buttons->addStretch();
    entries->addLayout(buttons);

    auto* footer = new QHBoxLayout;
    footer->addWidget(lblMappedCH);
    footer->addWidget(lblChannelEntries);
    footer->addStretch();
    footer->addWidget(cmdExit);

    auto* frameLayout = new QVBoxLayout(fraEditor);
    frameLayout->addLayout(entries);
    // The channel list takes all spare height, never dropping below its 200-pixel minimum.
    frameLayout->addWidget(lvwEditorMap, 1);
    frameLayout->addLayout(footer);
    (new QVBoxLayout(this))->addWidget(fraEditor);
    // This sets the starting size. Form_Load centres the window afterwards, so the centring uses
    // this size.
    resize(880, 560);
}

} // namespace qzv
