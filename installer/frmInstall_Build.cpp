// The installer window's construction: the tab strip and its pages, one frame
// per item with its editor and companions as the catalogue gives them, the
// Index page, the status area, the menus and the layout of the pages.
#include "installer/frmInstall.h"

#include "core/TransferGuard.h"
#include "core/Widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QVBoxLayout>

namespace qzv::installer {
namespace {

// Design size of the client area, and places on the form, in twips.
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

// A command button of the window, in the face colour, its caption larger where the form has it so.
QPushButton* makeCommandButton(QWidget* parent, const char* name, const QString& caption, const QString& tip,
                               bool large = false)
{
    QPushButton* button = withButtonFace(makeButton(parent, name, caption, tip));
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

// At most six rows tall; a longer list scrolls.
void fitRows(QListWidget* list, size_t rows)
{
    list->setFixedHeight(std::min<int>(static_cast<int>(rows), 6) * list->sizeHintForRow(0) + 2 * list->frameWidth() + 2);
}

// One item's frame as its editor and companions go in, in catalogue order;
// every named control is also handed to `built`.
class FrameBuilder {
public:
    FrameBuilder(const Item& item, QGroupBox* frame, BuiltControls& built)
        : item_(item), frame_(frame), layout_(static_cast<QVBoxLayout*>(frame->layout())), built_(built)
    {
    }

    // The item's editor, or null for an item of no known kind.
    QObject* addEditor()
    {
        switch (item_.kind) {
        case ItemKind::Option: editor_ = addEditorGroup<QRadioButton>(new OptionGroup(frame_)); break;
        case ItemKind::Check: editor_ = addEditorGroup<QCheckBox>(new CheckGroup(frame_)); break;
        case ItemKind::Combo:
        case ItemKind::List:
        case ItemKind::Slider:
            editorWidget_ = makeEditorWidget();
            placeEditor();
            editor_ = editorWidget_;
            break;
        case ItemKind::None: break;
        }
        return editor_;
    }

    void addCompanion(const Companion& c)
    {
        QWidget* parent = frame_;
        QBoxLayout* into = layout_;
        if (!c.parent.isEmpty()) {
            const SubFrame& sub = subFrames_.at(c.parent);
            parent = sub.box;
            into = sub.layout;
        }
        QWidget* widget = makeCompanion(c, parent, into);
        if (!widget)
            return;
        if (c.hidden)
            widget->setProperty("qzvDesignHidden", true);
        placeCompanion(c, widget, into);
    }

    // The editor's row keeps its controls to the left.
    void finish()
    {
        if (editorRow_ && item_.hasFrame())
            editorRow_->addStretch();
    }

private:
    struct SubFrame {
        QGroupBox* box;
        QBoxLayout* layout;
    };

    template <typename T>
    T* keep(T* control)
    {
        built_.add(control);
        return control;
    }
    template <typename T>
    T* named(T* control, const QString& name)
    {
        control->setObjectName(name);
        return keep(control);
    }

    // Few short members stand side by side, others one below the other.
    template <typename Button, typename Group>
    QBoxLayout* addMembers(Group* group, QWidget* parent, QBoxLayout* into, const std::vector<Member>& members)
    {
        int captionLength = 0;
        for (const Member& m : members)
            captionLength += static_cast<int>(m.caption.size());
        const bool headed = std::any_of(item_.companions.begin(), item_.companions.end(),
                                        [](const Companion& c) { return c.place == Companion::Place::BeforeMember; });
        const bool across = members.size() <= 3 && captionLength <= 24 && !headed;
        QBoxLayout* row = across ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
        row->setSpacing(across ? 12 : 0);
        for (const Member& m : members) {
            auto* button = new Button(m.caption, parent);
            group->add(m.index, button);
            row->addWidget(button);
            if (m.hidden)
                button->setProperty("qzvDesignHidden", true);
        }
        if (across)
            row->addStretch();
        into->addLayout(row);
        return row;
    }

    template <typename Button, typename Group>
    Group* addEditorGroup(Group* group)
    {
        named(group, item_.boxName);   // before its members, which are named after it
        membersLayout_ = addMembers<Button>(group, frame_, layout_, item_.members);
        return group;
    }

    QWidget* makeEditorWidget()
    {
        switch (item_.kind) {
        case ItemKind::Combo: {
            auto* combo = named(new DropDownList(frame_), item_.boxName);
            combo->setEditable(false);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            return combo;
        }
        case ItemKind::List: {
            auto* list = named(new QListWidget(frame_), item_.boxName);
            for (const Member& row : item_.members)
                list->addItem(row.caption);
            fitRows(list, item_.members.size());
            return list;
        }
        case ItemKind::Slider: {
            auto* slider = named(new QSlider(Qt::Horizontal, frame_), item_.boxName);
            slider->setRange(item_.sliderMin, item_.sliderMax);
            slider->setMinimumWidth(140);
            return slider;
        }
        default: return nullptr;
        }
    }

    void placeEditor()
    {
        // The minute box joins the row of its host's hour box.
        if (!item_.hasFrame())
            editorRow_ = frame_->findChild<QHBoxLayout*>(QStringLiteral("editorRow"));
        if (!editorRow_) {
            editorRow_ = new QHBoxLayout;
            editorRow_->setObjectName(QStringLiteral("editorRow"));
            layout_->addLayout(editorRow_);
        }
        if (item_.hasFrame())
            editorRow_->addWidget(editorWidget_);
        else
            editorRow_->insertWidget(editorRow_->count() - 1, editorWidget_);   // before the row's stretch
    }

    // The companion's widget; an option group only adds its members and has none.
    QWidget* makeCompanion(const Companion& c, QWidget* parent, QBoxLayout* into)
    {
        switch (c.kind) {
        case Companion::Kind::Label: return keep(makeLabel(parent, c.name, c.caption));
        case Companion::Kind::CheckBox: return named(new QCheckBox(c.caption, parent), c.name);
        case Companion::Kind::SubFrame: {
            auto* sub = named(new QGroupBox(c.caption, parent), c.name);
            auto* subLayout = new QVBoxLayout(sub);
            subLayout->setContentsMargins(6, 2, 6, 2);
            subLayout->setSpacing(0);
            subFrames_[c.name] = {sub, subLayout};
            QSizePolicy keep(QSizePolicy::Preferred, QSizePolicy::Fixed);
            keep.setRetainSizeWhenHidden(true);
            sub->setSizePolicy(keep);
            return sub;
        }
        case Companion::Kind::OptionGroup:
            addMembers<QRadioButton>(named(new OptionGroup(parent), c.name), parent, into, c.members);
            return nullptr;
        case Companion::Kind::ListBox: {
            auto* list = named(new QListWidget(parent), c.name);
            for (const Member& row : c.members) {
                auto* entry = new QListWidgetItem(row.caption, list);
                entry->setData(Qt::UserRole, row.index);
            }
            fitRows(list, c.members.size());
            return list;
        }
        case Companion::Kind::ComboBox: {
            auto* combo = named(new DropDownList(parent), c.name);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            for (const Member& row : c.members)
                combo->addItem(row.caption);
            return combo;
        }
        case Companion::Kind::TextBox: {
            auto* text = named(new QLineEdit(parent), c.name);
            text->setMaxLength(3);
            text->setEchoMode(QLineEdit::Password);
            text->setFixedWidth(text->fontMetrics().horizontalAdvance(QStringLiteral("MMMM")) + 10);
            return text;
        }
        }
        return nullptr;
    }

    // Where the companion stands: beside the editor, above it, or on a row below.
    void placeCompanion(const Companion& c, QWidget* widget, QBoxLayout* into)
    {
        using Place = Companion::Place;
        if (c.place == Place::Before && editorRow_) {
            editorRow_->insertWidget(editorRow_->indexOf(editorWidget_), widget);
        } else if (c.place == Place::After && editorRow_) {
            editorRow_->addWidget(widget);
        } else if (c.place == Place::Above) {
            into->insertWidget(0, widget);
        } else if (c.place == Place::BeforeMember && membersLayout_) {
            auto* member = item_.kind == ItemKind::Check
                               ? static_cast<QWidget*>(static_cast<CheckGroup*>(editor_)->member(c.member))
                               : static_cast<QWidget*>(static_cast<OptionGroup*>(editor_)->member(c.member));
            membersLayout_->insertWidget(membersLayout_->indexOf(member), widget);
        } else if (c.place == Place::SameRow && lastRow_) {
            if (c.kind == Companion::Kind::Label)
                lastRow_->addStretch();
            lastRow_->addWidget(widget);
        } else {
            lastRow_ = new QHBoxLayout;
            lastRow_->addWidget(widget);
            into->addLayout(lastRow_);
        }
    }

    const Item& item_;
    QGroupBox* const frame_;
    QVBoxLayout* const layout_;
    BuiltControls& built_;
    QObject* editor_ = nullptr;
    QWidget* editorWidget_ = nullptr;   // an editor that stands in the editor's row
    QBoxLayout* membersLayout_ = nullptr;
    QHBoxLayout* editorRow_ = nullptr;
    QHBoxLayout* lastRow_ = nullptr;
    std::map<QString, SubFrame> subFrames_;
};

// The marker sits in the frame's top right corner, outside the layout.
QLabel* makeMarker(QGroupBox* frame, int MenuNum)
{
    auto* marker = new QLabel(frame);
    marker->setObjectName(QStringLiteral("imgDefault(%1)").arg(MenuNum));
    marker->setPixmap(markerPixmap());
    marker->setFixedSize(12, 12);
    marker->setProperty("qzvDesignHidden", true);
    return marker;
}

} // namespace

QFont frmInstall::normalFont() const
{
    QFont normal = font();
    normal.setBold(false);   // set, not inherited from the bold page caption
    return normal;
}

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

void frmInstall::buildItemFrame(const Item& item, BuiltControls& built)
{
    QGroupBox* frame = nullptr;
    if (item.hasFrame()) {
        frame = new QGroupBox(item.title, pages_.at(static_cast<int>(item.page)));
        frame->setObjectName(QStringLiteral("fraMenuItem(%1)").arg(item.menuNum));
        frame->setFont(normalFont());
        frames_[item.menuNum] = frame;
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(6, 4, 6, 4);
        layout->setSpacing(2);
    } else {
        frame = frames_.at(item.hostItem);
    }

    FrameBuilder builder(item, frame, built);
    if (item.bound()) {
        if (QObject* editor = builder.addEditor())
            editors_[item.menuNum] = editor;
    }
    for (const Companion& c : item.companions)
        builder.addCompanion(c);
    builder.finish();

    if (item.bound())
        markers_[item.menuNum] = makeMarker(frame, item.menuNum);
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
    cmdTemplate = makeCommandButton(cmdFrame, "cmdTemplate", QStringLiteral("Create Template"),
                             QStringLiteral("Restores Installer Menu items to default values"));
    cmdTemplate->setEnabled(false);
    cmdLoop_Mode = makeCommandButton(cmdFrame, "cmdLoop_Mode", QStringLiteral("IR Remote Access OFF"),
        QStringLiteral("Determines access to TV's Main Setup Menu while QZV card is installed"));
    cmdSend_Installer = makeCommandButton(cmdFrame, "cmdSend_Installer", QStringLiteral("&Write"),
        QStringLiteral("Transfers Installer Menu values to the QZV card and TV from the QZV Configuration Application"),
        true);
    cmdGet_Installer = makeCommandButton(cmdFrame, "cmdGet_Installer", QStringLiteral("&Read"),
        QStringLiteral("Transfers Installer Menu values from the QZV card to the QZV Configuration Application"), true);
    cmdLearn = makeCommandButton(cmdFrame, "cmdLearn", QStringLiteral("&Learn"),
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

} // namespace qzv::installer
