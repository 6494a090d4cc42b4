// The installer window's construction: the tab strip and its pages, the Index
// page, the status area, the menus and the layout of the pages (the item
// frames are built in frmInstall_Frames.cpp).
#include "installer/frmInstall.h"

#include "core/TransferGuard.h"
#include "core/Widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace qzv::installer {
namespace {

// Design size of the client area, and places on the form, in twips.
constexpr int ClientWidth = 13185;
// Design height of the whole client area; layoutPages adds to it whatever height the pages had to
// grow by.
constexpr int ClientHeight = 8430;
// Design height of the tab area (tab bar plus page). Each page's height is this minus the measured
// tab bar height, and the status area is placed relative to it.
constexpr int TabHeight = 6495;

// An Index-page entry: read-only, and a click jumps to the item's page.
class IndexEntry final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Runs after the base press handling on every mouse press, whatever the button; if it is
    // empty, a press does nothing extra.
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The line edit's own press handling runs first, so the callback sees the entry after its
        // normal response to the click.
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
    // Only Write, Read and Learn pass true and get the 12-point caption.
    if (large) {
        QFont font = button->font();
        font.setPointSize(12);
        button->setFont(font);
    }
    return button;
}
} // namespace

// Item frames and Index entries sit inside page group boxes that set a bold 9.75-point font, and
// children inherit a parent's font. Giving them this font explicitly keeps them from turning bold.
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
    // Tab captions come from pages 0 to 7, so tab index i matches page i.
    for (int page = 1; page <= 8; ++page)
        tabRTF->addTab(QString::fromUtf8(pageCaption(static_cast<Page>(page - 1))));
    // The user's click: the clicked tab is the selected one when the handler runs.
    connect(tabRTF, &QTabBar::tabBarClicked, this, [this](int index) {
        // An index of -1 means the click landed on no tab.
        if (index < 0)
            return;
        {
            // tabBarClicked arrives before the tab bar changes its current tab, so the index is
            // set here. Signals are blocked so that currentChanged reaches nothing, and
            // tabRTF_Click is the only reaction to the click.
            const QSignalBlocker blocker(tabRTF);
            tabRTF->setCurrentIndex(index);
        }
        tabRTF_Click();
    });

    // The page boxes are siblings of the tab bar, not its children; layoutPages stacks them all in
    // one place and hides every one but page 0.
    for (int page = 0; page < PageCount; ++page) {
        auto* frame = new QGroupBox(QString::fromUtf8(pageCaption(static_cast<Page>(page))), centralWidget());
        frame->setObjectName(QStringLiteral("fraTab(%1)").arg(page));
        QFont bold = frame->font();
        // The page caption's font; frames and entries that must not be bold set normalFont
        // themselves.
        bold.setPointSizeF(9.75);
        bold.setBold(true);
        frame->setFont(bold);
        useWindowBackground(frame);
        pages_.at(page) = frame;
        // Every page except the Index page is passed to guardArea.
        if (page > 0)
            guardArea(frame);
    }
}

void frmInstall::buildIndexPage()
{
    QGroupBox* page = pages_.at(0);
    // Wide enough for the entry's own text and for the caption the shipped data
    // gives it in its place (" #115 Panel Maximum Volume"), in the entries' font,
    // beside the frame and margins of a text box.
    const QFontMetrics entryText(normalFont());
    // The width starts at twips(2250) and grows to the widest bound item's entry text or its
    // shipped caption with a leading space, plus 16 px. For example, a widest caption of 170 px
    // gives 186 if that exceeds the start value. The leading space matches the one
    // Load_Control_Value puts before captions.
    int width = twips(2250);
    for (const Item& item : itemCatalogue())
        if (item.bound())
            width = std::max({width, entryText.horizontalAdvance(item.indexEntryText()) + 16,
                              entryText.horizontalAdvance(QLatin1Char(' ') + item.shippedCaption()) + 16});
    // Column step: the entry width plus a twips(150) gap, but never less than twips(2540).
    const int pitch = std::max(twips(2540), width + twips(150));
    // Shared by the grid and the hidden entries, so all of them get the same fixed width.
    auto makeEntry = [this, width](const Item& item, QWidget* parent) {
        auto* entry = new IndexEntry(item.indexEntryText(), parent);
        entry->setObjectName(QStringLiteral("txtIndex(%1)").arg(item.menuNum));
        entry->setFont(normalFont());
        entry->setReadOnly(true);
        entry->setFocusPolicy(Qt::NoFocus);
        entry->setCursor(Qt::ArrowCursor);
        // The height is twips(285), or the window font's height plus 4 if that is larger.
        entry->setFixedSize(width, std::max(twips(285), fontMetrics().height() + 4));
        entry->setAutoFillBackground(true);
        const int n = item.menuNum;
        // The menu number is captured by value, so each entry reports its own item.
        entry->onClick = [this, n] { txtIndex_Click(n); };
        // entries_ is keyed by menu number; a second entry with the same number would replace the
        // first.
        entries_[n] = entry;
        // The starting colours are window text on button colour; Load_Control_Value later switches
        // entries between active and inactive.
        setIndexColours(n, palette().color(QPalette::WindowText), palette().color(QPalette::Button));
        return entry;
    };
    const std::span<const int> order = indexOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        // Each number from indexOrder is assumed to be found; a null result would be dereferenced.
        QLineEdit* entry = makeEntry(*findItem(order[i]), page);
        // The grid fills column by column. If IndexRows were 10, i = 23 would go to column 2, row
        // 3.
        const int column = static_cast<int>(i) / IndexRows;
        const int row = static_cast<int>(i) % IndexRows;
        // Position: x = twips(320) + column * pitch, y = twips(400) + row * twips(400).
        entry->move(twips(320) + column * pitch, twips(400) + row * twips(400));
    }
    // The hidden entries: 122 on the Index page, 12 and 25 on the Hospital page.
    for (const int n : hiddenIndexEntries()) {
        const Item* item = findItem(n);
        // Entry 122 goes on the Index page and the others on the Hospital page.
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
    // Each value label starts 6 px right of its caption label's preferred width.
    lblChassisText->move(twips(120) + chassis->sizeHint().width() + 6, twips(90));
    file->move(twips(120), twips(870));
    lblRMLFileText->move(twips(120) + file->sizeHint().width() + 6, twips(870));
    // Both value labels end twips(240) short of twips(4950), the design left edge of the button
    // frame.
    const int textWidth = twips(4950 - 240) - lblChassisText->x();
    lblChassisText->setFixedWidth(textWidth);
    lblRMLFileText->setFixedWidth(twips(4950 - 240) - lblRMLFileText->x());

    cmdFrame = new QFrame(client);
    cmdFrame->setObjectName(QStringLiteral("cmdFrame"));
    cmdTemplate = makeCommandButton(cmdFrame, "cmdTemplate", QStringLiteral("Create Template"),
                             QStringLiteral("Restores Installer Menu items to default values"));
    // It stays disabled until cmdLoop_Mode_Click turns remote access off again with a factory mode
    // or a loaded template.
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
        // The height is the button frame's twips(855), less room for its margins.
        b->setMinimumHeight(twips(855) - 12);
        buttons->addWidget(b);
        guardEntry(b);
    }
    // Keyboard order is Read, Write, Learn, IR Remote Access, Create Template, which differs from
    // the left-to-right order the buttons are added in.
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
    // The left margin is twips(380) - 8 and the right margin 8, with no vertical margins.
    strip->setContentsMargins(twips(380) - 8, 0, 8, 0);
}

void frmInstall::buildMenus()
{
    // Adds the action to the menu, names it and sets its shortcut; the default empty sequence
    // means no shortcut.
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
    // TV Setup is created with its shortcut but starts hidden.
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
    // Exit, About and the hidden TV Setup are not passed to guardEntry.
    for (QAction* a : {MnuNew, MnuOpen, MnuSave, MnuMain, MnuRXQ, MnuPort, MnuAutoTemp})
        guardEntry(a);

    connect(MnuNew, &QAction::triggered, this, &frmInstall::MnuNew_Click);
    connect(MnuOpen, &QAction::triggered, this, &frmInstall::MnuOpen_Click);
    connect(MnuSave, &QAction::triggered, this, &frmInstall::MnuSave_Click);
    connect(MnuExit, &QAction::triggered, this, &frmInstall::MnuExit_Click);
    connect(MnuMain, &QAction::triggered, this, &frmInstall::MnuMain_Click);
    connect(MnuRXQ, &QAction::triggered, this, &frmInstall::MnuRXQ_Click);
    connect(MnuPort, &QAction::triggered, this, &frmInstall::MnuPort_Click);
    // The handler flips the check mark itself, so it sees the state before the click.
    connect(MnuAutoTemp, &QAction::triggered, this, [this] {
        // Qt has already toggled a checkable action by the time triggered arrives, so this toggle
        // puts the mark back as it was.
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
    // Frames start below the page's bold caption: that font's line height plus 8 px.
    const int top = QFontMetrics(pages_.at(1)->font()).height() + 8;
    // The page height before growth is the design tab area minus the measured tab bar and 4 px.
    int pageHeight = twips(TabHeight) - tabBarHeight - 4;
    int pageWidth = twips(ClientWidth) - 4;

    std::map<int, std::vector<std::vector<QGroupBox*>>> columnsOf;
    int neededHeight = 0;
    // Page 0 is skipped because buildIndexPage has already placed its grid.
    for (int page = 1; page < PageCount; ++page) {
        std::vector<std::vector<QGroupBox*>> columns(1);
        int y = top;
        for (const Item& item : itemCatalogue()) {
            // Frameless items live in their host's frame, and hidden frames are left to the loop
            // below.
            if (static_cast<int>(item.page) != page || !item.hasFrame() || item.frameHidden)
                continue;
            QGroupBox* frame = frames_.at(item.menuNum);
            const int h = frame->sizeHint().height();
            // A frame that would cross the page bottom starts a new column, unless the column is
            // still empty. With pageHeight 400, top 20, gap 6 and frames 150 px tall, y runs 20,
            // 176, 332; the third frame would reach 482 and moves to a new column. A frame taller
            // than the page gets a column to itself.
            if (y + h > pageHeight && !columns.back().empty()) {
                columns.emplace_back();
                y = top;
            }
            columns.back().push_back(frame);
            y += h + gap;
            // This is the lowest bottom plus gap on any page; it decides how much the pages grow.
            neededHeight = std::max(neededHeight, y);
        }
        columnsOf[page] = std::move(columns);
    }
    for (auto& [page, columns] : columnsOf) {
        int x = gap + 2;
        for (const auto& column : columns) {
            // Every frame in a column is stretched to the widest frameWidth in that column.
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
        // The page widens to the right edge of its last column plus 2 px.
        pageWidth = std::max(pageWidth, x + 2);
    }
    // The Index page's grid as well, with its left margin on the right.
    for (const auto& [n, entry] : entries_)
        if (entry->parentWidget() == pages_.at(0))
            pageWidth = std::max(pageWidth, entry->geometry().right() + 1 + twips(320));
    // Frames that are never shown keep a size of their own.
    for (const auto& [n, frame] : frames_)
        if (frame->geometry().isEmpty() || frame->property("qzvDesignHidden").toBool())
            frame->setGeometry(QRect(QPoint(gap, top), frame->sizeHint()));
    // This must follow frame sizing because it reads the frame width. Markers sit 4 px from the
    // right and 2 px from the top, except 122, which goes to the bottom right corner.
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

    // Since tabBarHeight + pageHeight + 4 equals twips(TabHeight) + extraHeight, this works out to
    // twips(6480) + extraHeight.
    const int statusTop = tabBarHeight + pageHeight + 4 - twips(TabHeight) + twips(6480);
    fraInstallStatus->setGeometry(0, statusTop, clientWidth, twips(1200));
    cmdFrame->adjustSize();
    // The button frame is at least twips(7800) wide, or wider if its buttons need it.
    const int cmdWidth = std::max(twips(7800), cmdFrame->sizeHint().width());
    // It starts at twips(4950), moved left if needed so its right edge stays 8 px inside the
    // client area, and its top sits twips(150) below statusTop.
    cmdFrame->setGeometry(std::min(twips(4950), clientWidth - cmdWidth - 8), statusTop + twips(6630 - 6480), cmdWidth,
                          twips(855));
    fraStatusBar->setGeometry(0, statusTop + twips(7680 - 6480), clientWidth, twips(650));
    // This equals twips(ClientHeight) + extraHeight; the menu bar's height is added on top for the
    // fixed window size.
    const int clientHeight = statusTop - twips(6480) + twips(ClientHeight);
    setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());

    // The designed hidden state, now that everything is measured.
    for (QWidget* widget : findChildren<QWidget*>())
        if (widget->property("qzvDesignHidden").toBool())
            widget->hide();
    // Only the Index page remains visible.
    for (int page = 1; page < PageCount; ++page)
        pages_.at(page)->hide();
}

// Wide enough for its contents and its whole title.
int frmInstall::frameWidth(const QGroupBox* frame) const
{
    // A group box's size hint may not cover a long title, so the title's text width plus 24 px for
    // the frame is also taken into account.
    return std::max({frame->sizeHint().width(), frame->minimumSizeHint().width(),
                     frame->fontMetrics().horizontalAdvance(frame->title()) + 24});
}

} // namespace qzv::installer
