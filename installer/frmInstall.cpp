#include "installer/frmInstall.h"

#include "core/CardLink.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Documents.h"
#include "core/MainView.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "core/TransferGuard.h"
#include "core/WindowSwitcher.h"
#include "core/Widgets.h"
#include "core/frmProperties.h"
#include "core/frmSplash.h"
#include "installer/InstallTable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QVBoxLayout>

namespace qzv::installer {
namespace {

frmInstall* loadedInstall = nullptr;

// Design size of the client area, and the places the Part gives in twips.
constexpr int ClientWidth = 13185;
constexpr int ClientHeight = 8430;
constexpr int TabHeight = 6495;

// An Index-page entry: read-only, and a click jumps to the item's page.
class IndexEntry final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QLineEdit::mousePressEvent(event);
        if (onClick)
            onClick();
    }
};

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, bool bold = false)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip,
                        bool large = false)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setStyleSheet(QStringLiteral("background-color: #F0EEDB;"));   // &H00DBEEF0&
    if (large) {
        QFont font = button->font();
        font.setPointSize(12);
        button->setFont(font);
    }
    return button;
}

QPixmap markerPixmap()
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(220, 40, 40));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 8, 8);
    return pixmap;
}

// The comma-separated entries of an OptCaption or OptDisable text.
QStringList entriesOf(const QString& text) { return text.split(QLatin1Char(',')); }

std::optional<int> numberOf(const QString& entry)
{
    bool ok = false;
    const int value = entry.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

template <typename Group>
void hideOptions(Group* group, const QString& optDisable, bool& hideExtra)
{
    if (optDisable.isEmpty())
        return;
    hideExtra = false;
    for (const QString& entry : entriesOf(optDisable)) {
        const std::optional<int> index = numberOf(entry);
        if (!index)
            continue;   // not a number: no meaning
        if (*index >= group->lowest() && *index <= group->highest())
            group->setMemberVisible(*index, false);   // a gap in the group hides nothing
        else
            hideExtra = true;
    }
}

template <typename Group>
void setCaptions(Group* group, const QString& optCaption)
{
    if (optCaption.isEmpty())
        return;
    const QStringList entries = entriesOf(optCaption);
    for (int i = 0; i < entries.size(); ++i)
        if (!entries.at(i).isEmpty())
            group->setCaption(i, entries.at(i));
}

// Removes the rows named, each counted in the list left by the earlier removals; rows that do not exist are skipped.
template <typename List, typename Remove>
void removeRows(List* list, const QString& optDisable, Remove remove)
{
    if (optDisable.isEmpty())
        return;
    const QSignalBlocker blocker(list);
    for (const QString& entry : entriesOf(optDisable)) {
        const std::optional<int> row = numberOf(entry);
        if (row && *row >= 0 && *row < list->count())
            remove(*row);
    }
}

// Every visited member visible; "disable" also disables it (a check box also cleared).
template <typename Group>
void setOptionsState(Group* group, bool disable)
{
    forEachVisited(*group, [group, disable](int index) {
        auto* member = group->member(index);
        member->setVisible(true);
        member->setEnabled(!disable);
        if constexpr (std::is_same_v<Group, CheckGroup>) {
            if (disable)
                group->setState(index, 0);
        }
    });
}

QString textOf(const QVariant& field) { return field.isNull() ? QString() : field.toString(); }

} // namespace

// ---- Construction ----

QFont frmInstall::normalFont() const
{
    QFont normal = font();
    normal.setBold(false);   // set, not inherited from the bold page caption
    return normal;
}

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

    for (int g = 0; g < ItemGroupCount; ++g)
        hooks_.at(g) = makeItemGroupHook(static_cast<ItemGroup>(g), *this);

    buildPages();
    for (const Item& item : itemCatalogue())
        buildItemFrame(item);
    buildIndexPage();
    buildStatusArea();
    buildMenus();
    layoutPages();
    for (const Item& item : itemCatalogue())
        if (item.bound())
            hook(item.group).bindHandlers(item);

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

void frmInstall::buildPages()
{
    tabRTF = new QTabBar(centralWidget());
    tabRTF->setObjectName(QStringLiteral("tabRTF"));
    tabRTF->setDrawBase(true);
    tabRTF->setExpanding(false);
    for (int page = 1; page <= 8; ++page)
        tabRTF->addTab(QString::fromUtf8(pageCaption(static_cast<Page>(page - 1))));
    // The user's click: the clicked tab is the selected one when the handler runs.
    connect(tabRTF, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0)
            return;
        {
            const QSignalBlocker blocker(tabRTF);
            tabRTF->setCurrentIndex(index);
        }
        tabRTF_Click();
    });

    for (int page = 0; page < PageCount; ++page) {
        auto* frame = new QGroupBox(QString::fromUtf8(pageCaption(static_cast<Page>(page))), centralWidget());
        frame->setObjectName(QStringLiteral("fraTab(%1)").arg(page));
        QFont bold = frame->font();
        bold.setPointSizeF(9.75);
        bold.setBold(true);
        frame->setFont(bold);
        useWindowBackground(frame);
        pages_.at(page) = frame;
    }
}

void frmInstall::buildItemFrame(const Item& item)
{
    QGroupBox* page = pages_.at(static_cast<int>(item.page));
    QGroupBox* frame = nullptr;
    if (item.hasFrame()) {
        frame = new QGroupBox(item.title, page);
        frame->setObjectName(QStringLiteral("fraMenuItem(%1)").arg(item.menuNum));
        frame->setFont(normalFont());
        frames_[item.menuNum] = frame;
        new QVBoxLayout(frame);
        frame->layout()->setContentsMargins(6, 4, 6, 4);
        frame->layout()->setSpacing(2);
    } else {
        frame = frames_.at(item.hostItem);
    }
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());

    QWidget* editorWidget = nullptr;    // for the editor's row
    QBoxLayout* membersLayout = nullptr;
    std::map<QString, QBoxLayout*> subFrameLayouts;

    auto addMembers = [&](auto* group, auto makeButton, QBoxLayout* into, const std::vector<Member>& members) {
        int captionLength = 0;
        for (const Member& m : members)
            captionLength += static_cast<int>(m.caption.size());
        const bool headed = std::any_of(item.companions.begin(), item.companions.end(),
                                        [](const Companion& c) { return c.place == Companion::Place::BeforeMember; });
        const bool across = members.size() <= 3 && captionLength <= 24 && !headed;
        QBoxLayout* row = across ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
        row->setSpacing(across ? 12 : 0);
        for (const Member& m : members) {
            auto* button = makeButton(m.caption, frame);
            group->add(m.index, button);
            row->addWidget(button);
            if (m.hidden)
                button->setProperty("qzvDesignHidden", true);
        }
        if (across)
            row->addStretch();
        into->addLayout(row);
        return row;
    };
    auto radio = [](const QString& caption, QWidget* parent) { return new QRadioButton(caption, parent); };
    auto box = [](const QString& caption, QWidget* parent) { return new QCheckBox(caption, parent); };

    auto addGroup = [&](auto* group, auto makeMember) {
        group->setObjectName(item.boxName);
        membersLayout = addMembers(group, makeMember, layout, item.members);
        editors_[item.menuNum] = group;
    };

    // The editor.
    QHBoxLayout* editorRow = nullptr;
    if (item.bound()) {
        switch (item.kind) {
        case ItemKind::Option: addGroup(new OptionGroup(frame), radio); break;
        case ItemKind::Check: addGroup(new CheckGroup(frame), box); break;
        case ItemKind::Combo: {
            auto* combo = new DropDownList(frame);
            combo->setObjectName(item.boxName);
            combo->setEditable(false);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            editorWidget = combo;
            editors_[item.menuNum] = combo;
            break;
        }
        case ItemKind::List: {
            auto* list = new QListWidget(frame);
            list->setObjectName(item.boxName);
            for (const Member& row : item.members)
                list->addItem(row.caption);
            const int rows = std::min<int>(static_cast<int>(item.members.size()), 6);
            list->setFixedHeight(rows * list->sizeHintForRow(0) + 2 * list->frameWidth() + 2);
            editorWidget = list;
            editors_[item.menuNum] = list;
            break;
        }
        case ItemKind::Slider: {
            auto* slider = new QSlider(Qt::Horizontal, frame);
            slider->setObjectName(item.boxName);
            slider->setRange(item.sliderMin, item.sliderMax);
            slider->setMinimumWidth(140);
            editorWidget = slider;
            editors_[item.menuNum] = slider;
            break;
        }
        case ItemKind::None: break;
        }
        if (editorWidget) {
            if (!item.hasFrame()) {
                // The minute box joins the row of its host's hour box.
                editorRow = frame->findChild<QHBoxLayout*>(QStringLiteral("editorRow"));
            }
            if (!editorRow) {
                editorRow = new QHBoxLayout;
                editorRow->setObjectName(QStringLiteral("editorRow"));
                layout->addLayout(editorRow);
            }
            if (item.hasFrame())
                editorRow->addWidget(editorWidget);
            else
                editorRow->insertWidget(editorRow->count() - 1, editorWidget);   // before the row's stretch
        }
    }

    // Companions, in catalogue order.
    QHBoxLayout* lastRow = nullptr;
    for (const Companion& c : item.companions) {
        QWidget* parentWidget = frame;
        QBoxLayout* into = layout;
        if (!c.parent.isEmpty()) {
            parentWidget = frame->findChild<QGroupBox*>(c.parent);
            into = subFrameLayouts.at(c.parent);
        }
        QWidget* widget = nullptr;
        switch (c.kind) {
        case Companion::Kind::Label: widget = makeLabel(parentWidget, c.name, c.caption); break;
        case Companion::Kind::CheckBox: {
            auto* check = new QCheckBox(c.caption, parentWidget);
            check->setObjectName(c.name);
            widget = check;
            break;
        }
        case Companion::Kind::SubFrame: {
            auto* sub = new QGroupBox(c.caption, parentWidget);
            sub->setObjectName(c.name);
            auto* subLayout = new QVBoxLayout(sub);
            subLayout->setContentsMargins(6, 2, 6, 2);
            subLayout->setSpacing(0);
            subFrameLayouts[c.name] = subLayout;
            QSizePolicy keep(QSizePolicy::Preferred, QSizePolicy::Fixed);
            keep.setRetainSizeWhenHidden(true);
            sub->setSizePolicy(keep);
            widget = sub;
            break;
        }
        case Companion::Kind::OptionGroup: {
            auto* group = new OptionGroup(parentWidget);
            group->setObjectName(c.name);
            addMembers(group, [parentWidget](const QString& caption, QWidget*) { return new QRadioButton(caption, parentWidget); },
                       into, c.members);
            break;
        }
        case Companion::Kind::ListBox: {
            auto* list = new QListWidget(parentWidget);
            list->setObjectName(c.name);
            for (const Member& row : c.members) {
                auto* entry = new QListWidgetItem(row.caption, list);
                entry->setData(Qt::UserRole, row.index);
            }
            list->setFixedHeight(std::min<int>(static_cast<int>(c.members.size()), 6) * list->sizeHintForRow(0) + 2 * list->frameWidth() + 2);
            widget = list;
            break;
        }
        case Companion::Kind::ComboBox: {
            auto* combo = new DropDownList(parentWidget);
            combo->setObjectName(c.name);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            for (const Member& row : c.members)
                combo->addItem(row.caption);
            widget = combo;
            break;
        }
        case Companion::Kind::TextBox: {
            auto* text = new QLineEdit(parentWidget);
            text->setObjectName(c.name);
            text->setMaxLength(3);
            text->setEchoMode(QLineEdit::Password);
            text->setFixedWidth(text->fontMetrics().horizontalAdvance(QStringLiteral("MMMM")) + 10);
            widget = text;
            break;
        }
        }
        if (!widget)
            continue;
        if (c.hidden)
            widget->setProperty("qzvDesignHidden", true);
        // Where the companion stands: beside the editor, above it, or on a row below.
        const bool label = c.kind == Companion::Kind::Label;
        if (c.place == Companion::Place::Before && editorRow) {
            editorRow->insertWidget(editorRow->indexOf(editorWidget), widget);
        } else if (c.place == Companion::Place::After && editorRow) {
            editorRow->addWidget(widget);
        } else if (c.place == Companion::Place::Above) {
            into->insertWidget(0, widget);
        } else if (c.place == Companion::Place::BeforeMember && membersLayout) {
            auto* member = item.kind == ItemKind::Check
                               ? static_cast<QWidget*>(static_cast<CheckGroup*>(editors_.at(item.menuNum))->member(c.member))
                               : static_cast<QWidget*>(static_cast<OptionGroup*>(editors_.at(item.menuNum))->member(c.member));
            membersLayout->insertWidget(membersLayout->indexOf(member), widget);
        } else if (c.place == Companion::Place::SameRow && lastRow) {
            if (label)
                lastRow->addStretch();
            lastRow->addWidget(widget);
        } else {
            lastRow = new QHBoxLayout;
            lastRow->addWidget(widget);
            into->addLayout(lastRow);
        }
    }
    if (editorRow && item.hasFrame())
        editorRow->addStretch();

    // The marker sits in the frame's top right corner, outside the layout.
    if (item.bound()) {
        auto* marker = new QLabel(frame);
        marker->setObjectName(QStringLiteral("imgDefault(%1)").arg(item.menuNum));
        marker->setPixmap(markerPixmap());
        marker->setFixedSize(12, 12);
        marker->setProperty("qzvDesignHidden", true);
        markers_[item.menuNum] = marker;
    }
    if (item.frameHidden)
        frame->setProperty("qzvDesignHidden", true);
}

void frmInstall::buildIndexPage()
{
    QGroupBox* page = pages_.at(0);
    int width = twips(2250);
    for (const Item& item : itemCatalogue())
        if (item.bound())
            width = std::max(width, fontMetrics().horizontalAdvance(item.indexEntryText()) + 12);
    const int pitch = std::max(twips(2540), width + twips(150));
    auto makeEntry = [this, width](const Item& item, QWidget* parent) {
        auto* entry = new IndexEntry(item.indexEntryText(), parent);
        entry->setObjectName(QStringLiteral("txtIndex(%1)").arg(item.menuNum));
        entry->setFont(normalFont());
        entry->setReadOnly(true);
        entry->setFocusPolicy(Qt::NoFocus);
        entry->setCursor(Qt::ArrowCursor);
        entry->setFixedSize(width, std::max(twips(285), fontMetrics().height() + 4));
        entry->setAutoFillBackground(true);
        const int n = item.menuNum;
        entry->onClick = [this, n] { txtIndex_Click(n); };
        entries_[n] = entry;
        setIndexColours(n, palette().color(QPalette::WindowText), palette().color(QPalette::Button));
        return entry;
    };
    const std::span<const int> order = indexOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        QLineEdit* entry = makeEntry(*findItem(order[i]), page);
        const int column = static_cast<int>(i) / IndexRows;
        const int row = static_cast<int>(i) % IndexRows;
        entry->move(twips(320) + column * pitch, twips(400) + row * twips(400));
    }
    // The hidden entries: 122 on the Index page, 12 and 25 on the Hospital page.
    for (const int n : hiddenIndexEntries()) {
        const Item* item = findItem(n);
        QLineEdit* entry = makeEntry(*item, n == 122 ? page : pages_.at(static_cast<int>(Page::Hospital)));
        entry->setProperty("qzvDesignHidden", true);
    }
}

void frmInstall::buildStatusArea()
{
    QWidget* client = centralWidget();
    fraInstallStatus = new QFrame(client);
    fraInstallStatus->setObjectName(QStringLiteral("fraInstallStatus"));
    fraInstallStatus->setFrameShape(QFrame::StyledPanel);
    auto* chassis = makeLabel(fraInstallStatus, QStringLiteral("lblChassis"), QStringLiteral("Chassis:"), true);
    lblChassisText = makeLabel(fraInstallStatus, QStringLiteral("lblChassisText"), QString());
    auto* file = makeLabel(fraInstallStatus, QStringLiteral("lblRMLFile"), QStringLiteral("QZV File:"), true);
    lblRMLFileText = makeLabel(fraInstallStatus, QStringLiteral("lblRMLFileText"), QString());
    chassis->move(twips(120), twips(90));
    lblChassisText->move(twips(120) + chassis->sizeHint().width() + 6, twips(90));
    file->move(twips(120), twips(870));
    lblRMLFileText->move(twips(120) + file->sizeHint().width() + 6, twips(870));
    const int textWidth = twips(4950 - 240) - lblChassisText->x();
    lblChassisText->setFixedWidth(textWidth);
    lblRMLFileText->setFixedWidth(twips(4950 - 240) - lblRMLFileText->x());

    cmdFrame = new QFrame(client);
    cmdFrame->setObjectName(QStringLiteral("cmdFrame"));
    cmdTemplate = makeButton(cmdFrame, "cmdTemplate", QStringLiteral("Create Template"),
                             QStringLiteral("Restores Installer Menu items to default values"));
    cmdTemplate->setEnabled(false);
    cmdLoop_Mode = makeButton(cmdFrame, "cmdLoop_Mode", QStringLiteral("IR Remote Access OFF"),
        QStringLiteral("Determines access to TV's Main Setup Menu while QZV card is installed"));
    cmdSend_Installer = makeButton(cmdFrame, "cmdSend_Installer", QStringLiteral("&Write"),
        QStringLiteral("Transfers Installer Menu values to the QZV card and TV from the QZV Configuration Application"),
        true);
    cmdGet_Installer = makeButton(cmdFrame, "cmdGet_Installer", QStringLiteral("&Read"),
        QStringLiteral("Transfers Installer Menu values from the QZV card to the QZV Configuration Application"), true);
    cmdLearn = makeButton(cmdFrame, "cmdLearn", QStringLiteral("&Learn"),
        QStringLiteral("Transfers Installer Menu values from the TV and QZV card to the QZV Configuration Application"),
        true);
    auto* buttons = new QHBoxLayout(cmdFrame);
    buttons->setContentsMargins(4, 4, 4, 4);
    for (QPushButton* b : {cmdTemplate, cmdLoop_Mode, cmdSend_Installer, cmdGet_Installer, cmdLearn}) {
        b->setMinimumHeight(twips(855) - 12);
        buttons->addWidget(b);
    }
    setTabOrder(cmdGet_Installer, cmdSend_Installer);
    setTabOrder(cmdSend_Installer, cmdLearn);
    setTabOrder(cmdLearn, cmdLoop_Mode);
    setTabOrder(cmdLoop_Mode, cmdTemplate);
    connect(cmdGet_Installer, &QPushButton::clicked, this, &frmInstall::cmdGet_Installer_Click);
    connect(cmdSend_Installer, &QPushButton::clicked, this, &frmInstall::cmdSend_Installer_Click);
    connect(cmdLearn, &QPushButton::clicked, this, &frmInstall::cmdLearn_Click);
    connect(cmdTemplate, &QPushButton::clicked, this, &frmInstall::cmdTemplate_Click);
    connect(cmdLoop_Mode, &QPushButton::clicked, this, &frmInstall::cmdLoop_Mode_Click);

    // Holds the main window's status strip while this window borrows it.
    fraStatusBar = new QFrame(client);
    fraStatusBar->setObjectName(QStringLiteral("fraStatusBar"));
    auto* strip = new QVBoxLayout(fraStatusBar);
    strip->setContentsMargins(twips(380) - 8, 0, 8, 0);
}

void frmInstall::buildMenus()
{
    auto action = [](QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {}) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(shortcut);
        return a;
    };
    MnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    MnuFile->setObjectName(QStringLiteral("MnuFile"));
    MnuNew = action(MnuFile, "MnuNew", QStringLiteral("&New"), QKeySequence(QStringLiteral("Ctrl+N")));
    MnuFile->addSeparator();
    MnuOpen = action(MnuFile, "MnuOpen", QStringLiteral("&Open"), QKeySequence(QStringLiteral("Ctrl+O")));
    MnuFile->addSeparator();
    MnuSave = action(MnuFile, "MnuSave", QStringLiteral("&Save"), QKeySequence(QStringLiteral("Ctrl+S")));
    MnuFile->addSeparator();
    MnuExit = action(MnuFile, "MnuExit", QStringLiteral("E&xit"));

    MnuConfigure = menuBar()->addMenu(QStringLiteral("&Configure"));
    MnuConfigure->setObjectName(QStringLiteral("MnuConfigure"));
    MnuMain = action(MnuConfigure, "MnuMain", QStringLiteral("QZV Channel &Map"), QKeySequence(QStringLiteral("Ctrl+M")));
    MnuTV = action(MnuConfigure, "MnuTV", QStringLiteral("QZV &TV Setup"), QKeySequence(QStringLiteral("Ctrl+T")));
    MnuTV->setVisible(false);
    MnuRXQ = action(MnuConfigure, "MnuRXQ", QStringLiteral("&RXQ"), QKeySequence(QStringLiteral("Ctrl+F")));
    MnuConfigure->addSeparator();
    MnuPort = action(MnuConfigure, "MnuPort", QStringLiteral("Port Settings"));

    MnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    MnuHelp->setObjectName(QStringLiteral("MnuHelp"));
    MnuTroubleshooting = MnuHelp->addMenu(QStringLiteral("Troubleshooting"));
    MnuTroubleshooting->setObjectName(QStringLiteral("MnuTroubleshooting"));
    MnuAutoTemp = action(MnuTroubleshooting, "MnuAutoTemp", QStringLiteral("Mark when NOT the default"));
    MnuAutoTemp->setCheckable(true);
    MnuAbout = action(MnuHelp, "MnuAbout", QStringLiteral("About"));

    connect(MnuNew, &QAction::triggered, this, &frmInstall::MnuNew_Click);
    connect(MnuOpen, &QAction::triggered, this, &frmInstall::MnuOpen_Click);
    connect(MnuSave, &QAction::triggered, this, &frmInstall::MnuSave_Click);
    connect(MnuExit, &QAction::triggered, this, &frmInstall::MnuExit_Click);
    connect(MnuMain, &QAction::triggered, this, &frmInstall::MnuMain_Click);
    connect(MnuRXQ, &QAction::triggered, this, &frmInstall::MnuRXQ_Click);
    connect(MnuPort, &QAction::triggered, this, &frmInstall::MnuPort_Click);
    // The handler flips the check mark itself, so it sees the state before the click.
    connect(MnuAutoTemp, &QAction::triggered, this, [this] {
        MnuAutoTemp->setChecked(!MnuAutoTemp->isChecked());
        MnuAutoTemp_Click();
    });
    connect(MnuAbout, &QAction::triggered, this, &frmInstall::MnuAbout_Click);

    // While a transfer runs nothing may replace the document or leave the window.
    connect(&TransferGuard::instance(), &TransferGuard::runningChanged, this, [this](bool running) {
        for (QAction* entry : {MnuOpen, MnuMain, MnuRXQ})
            entry->setEnabled(!running);
        Update_Status();
    });
}

// Places the item frames of each page in columns, top to bottom in item order,
// each frame as large as its contents with every member and companion shown;
// the window grows where the design size is too small for this font.
void frmInstall::layoutPages()
{
    const int tabBarHeight = tabRTF->sizeHint().height();
    constexpr int gap = 6;
    const int top = QFontMetrics(pages_.at(1)->font()).height() + 8;
    int pageHeight = twips(TabHeight) - tabBarHeight - 4;
    int pageWidth = twips(ClientWidth) - 4;

    std::map<int, std::vector<std::vector<QGroupBox*>>> columnsOf;
    int neededHeight = 0;
    for (int page = 1; page < PageCount; ++page) {
        std::vector<std::vector<QGroupBox*>> columns(1);
        int y = top;
        for (const Item& item : itemCatalogue()) {
            if (static_cast<int>(item.page) != page || !item.hasFrame() || item.frameHidden)
                continue;
            QGroupBox* frame = frames_.at(item.menuNum);
            const int h = frame->sizeHint().height();
            if (y + h > pageHeight && !columns.back().empty()) {
                columns.emplace_back();
                y = top;
            }
            columns.back().push_back(frame);
            y += h + gap;
            neededHeight = std::max(neededHeight, y);
        }
        columnsOf[page] = std::move(columns);
    }
    for (auto& [page, columns] : columnsOf) {
        int x = gap + 2;
        for (const auto& column : columns) {
            int width = 0;
            for (QGroupBox* frame : column)
                width = std::max(width, frameWidth(frame));
            int y = top;
            for (QGroupBox* frame : column) {
                const int h = frame->sizeHint().height();
                frame->setGeometry(x, y, width, h);
                y += h + gap;
            }
            x += width + gap;
        }
        pageWidth = std::max(pageWidth, x + 2);
    }
    // Frames that are never shown keep a size of their own.
    for (const auto& [n, frame] : frames_)
        if (frame->geometry().isEmpty() || frame->property("qzvDesignHidden").toBool())
            frame->setGeometry(QRect(QPoint(gap, top), frame->sizeHint()));
    for (const auto& [n, marker] : markers_) {
        QWidget* frame = marker->parentWidget();
        marker->move(frame->width() - marker->width() - 4, 2);
        if (n == 122)
            marker->move(frame->width() - marker->width() - 4, frame->height() - marker->height() - 4);
    }

    const int extraHeight = std::max(0, neededHeight - pageHeight);
    pageHeight += extraHeight;
    const int clientWidth = std::max(twips(ClientWidth), pageWidth + 4);
    tabRTF->setGeometry(0, 0, clientWidth, tabBarHeight);
    for (QGroupBox* page : pages_)
        page->setGeometry(2, tabBarHeight, clientWidth - 4, pageHeight);

    const int statusTop = tabBarHeight + pageHeight + 4 - twips(TabHeight) + twips(6480);
    fraInstallStatus->setGeometry(0, statusTop, clientWidth, twips(1200));
    cmdFrame->adjustSize();
    const int cmdWidth = std::max(twips(7800), cmdFrame->sizeHint().width());
    cmdFrame->setGeometry(std::min(twips(4950), clientWidth - cmdWidth - 8), statusTop + twips(6630 - 6480), cmdWidth,
                          twips(855));
    fraStatusBar->setGeometry(0, statusTop + twips(7680 - 6480), clientWidth, twips(650));
    const int clientHeight = statusTop - twips(6480) + twips(ClientHeight);
    setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());

    // The designed hidden state, now that everything is measured.
    for (QWidget* widget : findChildren<QWidget*>())
        if (widget->property("qzvDesignHidden").toBool())
            widget->hide();
    for (int page = 1; page < PageCount; ++page)
        pages_.at(page)->hide();
}

// Wide enough for its contents and its whole title.
int frmInstall::frameWidth(const QGroupBox* frame) const
{
    return std::max({frame->sizeHint().width(), frame->minimumSizeHint().width(),
                     frame->fontMetrics().horizontalAdvance(frame->title()) + 24});
}

// ---- Loading and unloading ----

void frmInstall::Form_Load()
{
    MnuAutoTemp->setChecked(Program.AutoTemp);
    LoopModeOff = true;
    Program.InstallSwitching = false;
    ControlsLoaded = false;
    centreOnScreen(this);
    borrowBars();

    for (const Item& item : itemCatalogue()) {
        if (item.kind != ItemKind::Combo)
            continue;
        auto* combo = static_cast<QComboBox*>(editors_.at(item.menuNum));
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(comboRows(item.menuNum, Program.ChassisID, Program.HVMNVRAMVer));
        combo->setCurrentIndex(item.menuNum == 49 ? -1 : 0);
    }
    showComboText(control<QComboBox>(QStringLiteral("cboStartChannel")), QStringLiteral("255"));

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

void frmInstall::fillBacklightList(int chassisId, int nvramVersion)
{
    auto* combo = control<QComboBox>(QStringLiteral("cboBacklight"));
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(comboRows(99, chassisId, nvramVersion));
    combo->setCurrentIndex(0);
}

void frmInstall::borrowBars()
{
    QProgressBar* progress = mainView().borrowProgressBar();
    QWidget* strip = mainView().borrowStatusBar();
    if (!progress || !strip)
        return;
    progress->setParent(centralWidget());
    progress->move(fraInstallStatus->x() + twips(340), fraInstallStatus->y() + twips(430));
    progress->resize(cmdFrame->x() - progress->x() - 12, progress->height());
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
    if (!LoopModeOff)
        cmdLoop_Mode_Click();
    if (Program.InstallSwitching) {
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
    if (!Program.Saved)
        Program.RMLFileTitle.clear();
    lblChassisText->setText(Program.ModelDesc.toString());
    lblRMLFileText->setText(Program.RMLFileTitle);
    MnuNew->setEnabled((Program.MapPresent || Program.InstallPresent) && !TransferScope::running());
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
    const int k = tabRTF->currentIndex() + 1;
    bringToFront(k - 1);
    if (k - 1 == static_cast<int>(Page::StbIo) && !HideExtra113) {
        control<QCheckBox>(QStringLiteral("chkKZBDisable"))->hide();
        control<QLineEdit>(QStringLiteral("txtKZBDisable"))->show();
    }
}

void frmInstall::txtIndex_Click(int Index)
{
    if (!LoopModeOff || Index < 1 || Index > 122)
        return;
    const Page page = jumpPage(Index);
    if (page == Page::Index)
        return;
    const int k = static_cast<int>(page) + 1;
    {
        const QSignalBlocker blocker(tabRTF);
        tabRTF->setCurrentIndex(k - 1);
    }
    bringToFront(k - 1);
    if (page == Page::StbIo) {
        control<QCheckBox>(QStringLiteral("chkKZBDisable"))->hide();
        control<QLineEdit>(QStringLiteral("txtKZBDisable"))->show();
    }
}

// ---- Menus ----

void frmInstall::MnuNew_Click()
{
    Reset_All();
    Update_Status();
    Load_Control_Value();
}

void frmInstall::MnuOpen_Click()
{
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
    if (!switchToMainWindow(kind))
        return;
    Program.InstallSwitching = true;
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
        if (!storeInsVal(MenuNum, Value)) {
            msgBox(QStringLiteral("Installer item %1 not found in the current document.").arg(MenuNum), MsgButtons::Ok,
                   MsgIcon::Exclamation);
            return;
        }
    } catch (const DbError& error) {
        showDbError(error);
        return;
    }
    Program.Saved = false;
    Update_Status();
}

void frmInstall::storeItem(int MenuNum, int value)
{
    if (!ControlsLoaded)
        return;
    Update_InsVal(MenuNum, value);
    Check_Default(MenuNum);
}

std::optional<int> frmInstall::Get_Option_Index(const OptionGroup* Group) { return Group->selectedIndex(); }

std::optional<int> frmInstall::Get_List_ItemData(const QListWidget* List)
{
    const int rows = std::min(List->count(), 256);
    for (int row = 0; row < rows; ++row)
        if (List->item(row)->isSelected())
            return List->item(row)->data(Qt::UserRole).toInt();
    return std::nullopt;
}

// ---- Controls by name ----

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
    if (!entry)
        return;
    QPalette colours = entry->palette();
    colours.setColor(role, colour);
    entry->setPalette(colours);
}

QColor frmInstall::indexColour(int MenuNum, QPalette::ColorRole role) const
{
    const QLineEdit* entry = txtIndex(MenuNum);
    return entry ? entry->palette().color(role) : QColor();
}

void frmInstall::setIndexColours(int MenuNum, const QColor& text, const QColor& background)
{
    setIndexColour(MenuNum, QPalette::Text, text);
    setIndexColour(MenuNum, QPalette::Base, background);
}

void frmInstall::setIndexActive(int MenuNum)
{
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

bool* frmInstall::hideExtraFlag(int MenuNum)
{
    switch (MenuNum) {
    case 20: return &HideExtra20;
    case 27: return &HideExtra27;
    case 35: return &HideExtra35;
    case 87: return &HideExtra87;
    case 93: return &HideExtra93;
    case 113: return &HideExtra113;
    default: return nullptr;
    }
}

// ---- Load_Control_Value ----

void frmInstall::Load_Control_Value()
{
    ValuesShown = false;
    ControlsLoaded = false;
    QList<InstallRow> rows;
    try {
        rows = readInstallRows(Program.LoadDefaults);
    } catch (const DbError& error) {
        showDbError(error);
        rows.clear();
    }

    for (const InstallRow& row : rows) {
        const Item* item = findItem(row.MenuNum);
        // Title: only an item with a frame shows one.
        if (!row.Caption.isNull() && item && item->hasFrame() && item->bound()) {
            const QString caption = row.Caption.toString();
            frames_.at(item->menuNum)->setTitle(caption);
            txtIndex(item->menuNum)->setText(QLatin1Char(' ') + caption);
            setIndexInactive(item->menuNum);
        }
        // An editor name that is not this item's own kind has no editor to reset or load.
        const bool bound = item && item->bound() && !row.BoxName.isNull()
                           && kindOfBoxName(row.BoxName.toString()) == item->kind;
        if (bound)
            resetItem(*item, row);
        if (row.active() && item && txtIndex(item->menuNum)) {
            setIndexActive(item->menuNum);
            if (bound)
                loadItem(*item, row);
        }
    }

    if (Program.InstallPresent) {
        Check_Default(0);
        for (const ItemGroup group : {ItemGroup::StartChannel, ItemGroup::IrHospital, ItemGroup::DataChannel})
            hook(group).afterWalk();
        for (int g = 0; g < ItemGroupCount; ++g) {
            const auto group = static_cast<ItemGroup>(g);
            if (group != ItemGroup::StartChannel && group != ItemGroup::IrHospital && group != ItemGroup::DataChannel)
                hook(group).afterWalk();
        }
    }
    ControlsLoaded = true;
    Program.LoadDefaults = false;
}

void frmInstall::resetItem(const Item& item, const InstallRow& row)
{
    if (item.hasFrame())
        frames_.at(item.menuNum)->setEnabled(false);
    imgDefault(item.menuNum)->hide();
    QObject* editor = Get_Item_Control(item.menuNum);
    const QString optCaption = textOf(row.OptCaption);
    switch (item.kind) {
    case ItemKind::Option:
        Set_Option_Captions(static_cast<OptionGroup*>(editor), optCaption);
        Set_Options_State(QStringLiteral("disable"), static_cast<OptionGroup*>(editor));
        break;
    case ItemKind::Check:
        Set_Option_Captions(static_cast<CheckGroup*>(editor), optCaption);
        Set_Options_State(QStringLiteral("disable"), static_cast<CheckGroup*>(editor));
        break;
    case ItemKind::Slider: {
        auto* slider = static_cast<QSlider*>(editor);
        slider->setValue(slider->minimum());
        slider->setEnabled(false);
        break;
    }
    case ItemKind::Combo:
    case ItemKind::List: static_cast<QWidget*>(editor)->setEnabled(false); break;
    case ItemKind::None: break;
    }
    resetFamilyItem(*this, item);
    if (item.menuNum == 113)
        HideExtra113 = true;
    hook(item.group).resetItem(item);
}

void frmInstall::loadItem(const Item& item, const InstallRow& row)
{
    QObject* editor = Get_Item_Control(item.menuNum);
    const QString optDisable = textOf(row.OptDisable);
    if (row.InsVal.isNull()) {
        // No value to show: the editor is ready but nothing is selected.
        switch (item.kind) {
        case ItemKind::Option: Set_Options_State(QStringLiteral("refresh"), static_cast<OptionGroup*>(editor)); break;
        case ItemKind::Check: Set_Options_State(QStringLiteral("refresh"), static_cast<CheckGroup*>(editor)); break;
        case ItemKind::Combo: {
            auto* combo = static_cast<QComboBox*>(editor);
            combo->setEnabled(true);
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(-1);
            break;
        }
        case ItemKind::List: static_cast<QWidget*>(editor)->setEnabled(true); break;
        case ItemKind::Slider: static_cast<QWidget*>(editor)->setEnabled(true); break;
        case ItemKind::None: break;
        }
    } else {
        if (item.kind == ItemKind::List) {
            auto* list = static_cast<QListWidget*>(editor);
            {
                const QSignalBlocker blocker(list);
                list->clear();
                for (const Member& m : item.members)
                    (new QListWidgetItem(m.caption, list))->setData(Qt::UserRole, m.index);
            }
            Set_List_Items(list, textOf(row.OptCaption));
            Remove_List_Items(list, optDisable);
        }
        hook(item.group).loadItem(item, row.InsVal.toInt(), optDisable);
    }
    if (item.hasFrame())
        frames_.at(item.menuNum)->setEnabled(true);
}

void frmInstall::Load_Option(int MenuNum, int Value, OptionGroup* Group, const QString& OptDisable)
{
    Set_Options_State(QStringLiteral("refresh"), Group);
    bool flag = false;
    Hide_Options(Group, OptDisable, flag);
    if (bool* kept = hideExtraFlag(MenuNum))
        *kept = flag;
    if (MenuNum == 97) {
        control<QLabel>(QStringLiteral("lblSpkOut"))->setEnabled(true);
        auto* lineOut = control<QLabel>(QStringLiteral("lblLineOut"));
        if (OptDisable.contains(QLatin1Char('9')))
            lineOut->hide();
        else
            lineOut->setEnabled(true);
    }
    // A value that names no member shows no selection.
    if (Group->has(Value))
        Group->select(Value);
    ValuesShown = true;
}

void frmInstall::Load_Check(int MenuNum, int Value, CheckGroup* Group, const QString&)
{
    const int last = MenuNum == 42 ? std::min(7, Group->highest()) : Group->highest();
    for (int i = Group->lowest(); i <= last; ++i)
        Group->setState(i, (Value >> i) & 1);
    ValuesShown = true;
}

void frmInstall::Load_Slider(int, int Value, QSlider* Slider)
{
    // A position beyond the range is not shown.
    if (Value >= Slider->minimum() && Value <= Slider->maximum())
        Slider->setValue(Value);
    Slider->setEnabled(true);
    ValuesShown = true;
}

void frmInstall::Load_List(int, int Value, QListWidget* List)
{
    ValuesShown = true;
    List->setEnabled(true);
    for (int row = 0; row < List->count(); ++row) {
        if (List->item(row)->data(Qt::UserRole).toInt() == Value) {
            setListIndex(List, row);
            return;
        }
    }
    setListIndex(List, -1);
}

void frmInstall::Load_Combo(const Item& item, int Value, QComboBox* Combo)
{
    ValuesShown = true;
    Combo->setEnabled(true);
    if (item.rule == ValueRule::RowIndex)
        selectComboRow(Combo, Value);
    else
        showComboText(Combo, QString::number(Value));
}

void frmInstall::showComboText(QComboBox* combo, const QString& text)
{
    selectComboRow(combo, combo->findText(text, Qt::MatchExactly));
}

void frmInstall::selectComboRow(QComboBox* combo, int row)
{
    if (row < 0 || row >= combo->count()) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(-1);
        return;
    }
    setComboIndex(combo, row);
}

// ---- OptCaption and OptDisable ----

void frmInstall::Set_Option_Captions(OptionGroup* Group, const QString& OptCaption) { setCaptions(Group, OptCaption); }
void frmInstall::Set_Option_Captions(CheckGroup* Group, const QString& OptCaption) { setCaptions(Group, OptCaption); }

void frmInstall::Hide_Options(OptionGroup* Group, const QString& OptDisable, bool& HideExtra)
{
    hideOptions(Group, OptDisable, HideExtra);
}

void frmInstall::Hide_Options(CheckGroup* Group, const QString& OptDisable, bool& HideExtra)
{
    hideOptions(Group, OptDisable, HideExtra);
}

void frmInstall::Set_List_Items(QListWidget* List, const QString& OptCaption)
{
    if (OptCaption.isEmpty())
        return;
    const QStringList entries = entriesOf(OptCaption);
    for (int i = 0; i < entries.size() && i < List->count(); ++i)
        if (!entries.at(i).isEmpty())
            List->item(i)->setText(entries.at(i));
}

void frmInstall::Remove_List_Items(QListWidget* List, const QString& OptDisable)
{
    removeRows(List, OptDisable, [List](int row) { delete List->takeItem(row); });
}

void frmInstall::Remove_List_Items(QComboBox* List, const QString& OptDisable)
{
    removeRows(List, OptDisable, [List](int row) { List->removeItem(row); });
}

void frmInstall::Set_Options_State(const QString& Mode, OptionGroup* Group)
{
    const bool disable = Mode == QLatin1String("disable");
    setOptionsState(Group, disable);
    if (disable)
        Group->clear();
}

void frmInstall::Set_Options_State(const QString& Mode, CheckGroup* Group)
{
    setOptionsState(Group, Mode == QLatin1String("disable"));
}

// ---- Switching ----

frmInstall* showInstallerWindow()
{
    frmInstall* window = frmInstall::instance();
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
