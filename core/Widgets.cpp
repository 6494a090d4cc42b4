/*
 * Helpers for the program's Qt windows: a control's change handler lives as a hidden child object,
 * so a value set from code with signals blocked can still run the same handler the user's own
 * changes run. Windows can be centred, once more when first shown at their laid-out size, or shown
 * and waited on until the window system has exposed and painted them. A label elides any text to
 * its width, and a tree-based list view turns clicks and keyboard moves into one item-click
 * callback, with a drop highlight kept apart from the selection. The rest build named controls
 * with shared looks.
 */
#include "core/Widgets.h"

#include "core/WindowColours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qzv {
namespace {

// Holds a control's handler; a child of the control, so it lives as long.
class ChangeHandler final : public QObject {
public:
    ChangeHandler(QObject* control, std::function<void()> handler)
        : QObject(control), handler_(std::move(handler))
    {
        setObjectName(QStringLiteral("qzvChangeHandler"));
    }
    void run() const
    {
        if (handler_)
            handler_();
    }

private:
    std::function<void()> handler_;
};

// The first ChangeHandler among the control's children, or null. bindHandler keeps it to one per
// control.
ChangeHandler* handlerOf(QObject* control)
{
    for (QObject* child : control->children())
        if (auto* handler = dynamic_cast<ChangeHandler*>(child))
            return handler;
    return nullptr;
}

ChangeHandler* bindHandler(QObject* control, std::function<void()> handler)
{
    // Deleting the old handler also drops every connection that used it as context, so binding
    // again replaces the handler instead of adding a second one.
    delete handlerOf(control);
    return new ChangeHandler(control, std::move(handler));
}

// Ends a wait once the window system has exposed the window.
class ExposeWatcher final : public QObject {
public:
    // The filter returns false, so the expose still reaches the window and is painted as usual.
    ExposeWatcher(QWindow* window, QEventLoop& loop) : window_(window), loop_(loop) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The expose is delivered, and so painted, before the loop sees the quit.
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed())
            loop_.quit();
        return false;
    }

private:
    QWindow* window_;
    QEventLoop& loop_;
};

} // namespace

// The wait runs only when the window has a native handle that is not yet exposed. It ends at the
// first of four things: the expose, the timeout, the window hidden, or its handle destroyed. A
// widget without its own native window skips the wait and returns false.
bool showPainted(QWidget* window, int timeoutMs)
{
    // The waits run the event loop: a key or the window system may close the
    // window meanwhile, and a window deleted on close is then gone.
    const QPointer<QWidget> shown(window);
    window->show();
    const QPointer<QWindow> handle = window->windowHandle();
    if (handle && !handle->isExposed()) {
        QEventLoop loop;
        const ExposeWatcher watcher(handle, loop);
        // Bound to the loop, so a timer still pending when the loop leaves scope is dropped, not
        // fired into a dead object.
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        // A window closed meanwhile will not be exposed.
        QObject::connect(handle, &QWindow::visibleChanged, &loop, [&loop](bool visible) {
            if (!visible)
                loop.quit();
        });
        QObject::connect(handle, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!shown)
        return false;
    // Paints at once instead of scheduling a paint event, so the content is there before
    // processEvents hands it on.
    shown->repaint();
    // Hands what was painted to the window system before the caller blocks.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return shown && handle && handle->isExposed();
}

namespace {

// Centres on the full screen but never above or left of the available area. Example: a 1920×1080
// screen and an 800×600 frame give (560, 240). A 1200-high frame would give y = -60, which is
// raised to the available top, 0 or the panel's height.
void centreNow(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The frame size, so the title bar is counted in the centring.
    const QSize size = window->frameGeometry().size();
    // A window larger than the screen keeps its title bar and menus on it.
    const QRect usable = screen->availableGeometry();
    window->move(std::max(usable.left(), area.x() + (area.width() - size.width()) / 2),
                 std::max(usable.top(), area.y() + (area.height() - size.height()) / 2));
}

// Centres its window when the window is shown: by then the window has the size
// its finished layout gives it, and it is not on screen yet.
class CentreAtShow final : public QObject {
public:
    // The property marks a window that already has a pending centring, so centreOnScreen never
    // installs a second filter.
    explicit CentreAtShow(QWidget* window) : QObject(window)
    {
        window->setProperty(Pending, true);
        window->installEventFilter(this);
    }
    static constexpr const char* Pending = "qzvCentreAtShow";
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // One-shot: centres, clears the mark and detaches. deleteLater is used because the object
        // is still inside its own eventFilter.
        if (event->type() == QEvent::Show && watched == parent()) {
            centreNow(static_cast<QWidget*>(watched));
            watched->setProperty(Pending, QVariant());
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

// Centres at once, which is all a visible window needs. A hidden one is centred again at show,
// when its layout has fixed its size.
void centreOnScreen(QWidget* window)
{
    centreNow(window);
    if (!window->isVisible() && !window->property(CentreAtShow::Pending).toBool())
        new CentreAtShow(window);
}

bool pressOnReturn(QKeyEvent* event, QPushButton* button)
{
    // Key_Enter is the keypad key. Unlike Escape, modifiers are not checked.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A focused button takes Return itself.
    if (!enter || qobject_cast<QPushButton*>(QApplication::focusWidget()))
        return false;
    button->click();
    return true;
}

bool pressOnEscape(QKeyEvent* event, QPushButton* button)
{
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
        return false;
    button->click();
    return true;
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setFullText(const QString& text)
{
    fullText_ = text;
    showFitting();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // As narrow as the ellipsis, one line high.
    const QMargins frame = contentsMargins();
    // The ellipsis width plus margins. sizeHint returns the same, so the layout never learns the
    // text's width.
    return {fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + 2 * margin() + frame.left() + frame.right(),
            fontMetrics().height() + 2 * margin() + frame.top() + frame.bottom()};
}

QSize ElidedLabel::sizeHint() const { return minimumSizeHint(); }

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showFitting();
}

void ElidedLabel::showFitting()
{
    // indent() is -1 when left at its default, hence the clamp to 0. Room can fall below zero on a
    // very narrow label and is clamped too.
    const int room = contentsRect().width() - 2 * margin() - std::max(0, indent());
    const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideRight, std::max(0, room));
    setText(shown);
    // The tool tip carries the full text only when something was cut off.
    setToolTip(shown == fullText_ ? QString() : fullText_);
}

void growToLayout(QMainWindow* window)
{
    // Only grows: the present width and height stay when they already exceed what the layout asks.
    const int width = std::max(window->width(), window->minimumSizeHint().width());
    const QLayout* layout = window->centralWidget() ? window->centralWidget()->layout() : nullptr;
    int height = window->height();
    if (layout && layout->hasHeightForWidth()) {
        // The menu bar is outside the central widget's layout, so its height is added to the
        // layout's height at that width.
        const int bar = window->menuBar() ? window->menuBar()->sizeHint().height() : 0;
        height = std::max(height, layout->totalHeightForWidth(width) + bar);
    }
    window->resize(width, std::max(height, window->minimumSizeHint().height()));
}

void useWindowBackground(QWidget* window)
{
    window->setAutoFillBackground(true);
    QPalette background = window->palette();
    background.setColor(QPalette::Window, WindowBackground);
    window->setPalette(background);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    return button;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, bool bold)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    if (bold)
        setBold(label, true);
    return label;
}

QGroupBox* makeFrame(QWidget* parent, const char* name, const QString& caption)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

QAction* makeAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut)
{
    QAction* action = makeAction(menu, name, caption);
    action->setShortcut(shortcut);
    return action;
}

QAction* makeAction(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

void setBold(QWidget* widget, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
}

QPushButton* withButtonFace(QPushButton* button)
{
    button->setStyleSheet(QStringLiteral("background-color: #F0EEDB;"));
    return button;
}

void onChange(QListWidget* list, std::function<void()> handler)
{
    // The lambda's context is the handler object, so rebinding or deleting the handler disconnects
    // it.
    ChangeHandler* bound = bindHandler(list, std::move(handler));
    // After the selection moved: a mouse press makes the row current before it selects it.
    QObject::connect(list, &QListWidget::itemSelectionChanged, bound, [list, bound] {
        // A cleared selection runs nothing. Any user change that leaves a row selected runs the
        // handler.
        if (!list->selectedItems().isEmpty())
            bound->run();
    });
}

void onChange(QComboBox* combo, std::function<void()> handler)
{
    ChangeHandler* bound = bindHandler(combo, std::move(handler));
    // activated comes only from the user and also for the entry already chosen, as the cascade
    // rule asks; setCurrentIndex from code does not emit it.
    QObject::connect(combo, &QComboBox::activated, bound, [bound] { bound->run(); });
}

void onChange(QAbstractButton* button, std::function<void()> handler)
{
    ChangeHandler* bound = bindHandler(button, std::move(handler));
    // clicked comes from the user or click(), not from setChecked.
    QObject::connect(button, &QAbstractButton::clicked, bound, [bound] { bound->run(); });
}

void runChangeHandler(QObject* control)
{
    if (const ChangeHandler* handler = handlerOf(control))
        handler->run();
}

// Signals are blocked so the onChange lambda stays silent. The blocker's scope ends before the
// handler runs, so what the handler does to the list signals as usual. The handler runs even when
// the row is unchanged, and for -1 too, unlike a user's clearing.
void setListIndex(QListWidget* list, int row)
{
    {
        const QSignalBlocker blocker(list);
        if (row < 0) {
            list->setCurrentRow(-1);
            list->clearSelection();
        } else {
            list->setCurrentRow(row);
        }
    }
    runChangeHandler(list);
}

void setComboIndex(QComboBox* combo, int index)
{
    {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(index);
    }
    runChangeHandler(combo);
}

void setChecked(QAbstractButton* checkBox, bool checked)
{
    // Returning early keeps the check-box rule: no handler when the state stays.
    if (checkBox->isChecked() == checked)
        return;
    {
        const QSignalBlocker blocker(checkBox);
        checkBox->setChecked(checked);
    }
    runChangeHandler(checkBox);
}

void selectOption(QRadioButton* option)
{
    {
        const QSignalBlocker blocker(option);
        option->setChecked(true);
    }
    runChangeHandler(option);
}

void DropDownList::showPopup()
{
    // Runs before the popup is built, so the owner can refill the items it will show.
    if (onDropDown)
        onDropDown();
    QComboBox::showPopup();
}

ListView::ListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // itemClicked comes only from the mouse; keyboard moves come through keyPressEvent.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (onItemClick)
            onItemClick(item);
    });
    // Rows going away take the highlight with them.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { dropHighlight_ = nullptr; });
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { setDropHighlight(nullptr); });
}

// ~QTreeWidget clears the model, which signals a reset after this part of the
// object is gone: the handlers above must not run then.
ListView::~ListView() { disconnect(model(), nullptr, this, nullptr); }

void ListView::paintHighlight(QTreeWidgetItem* item, bool on)
{
    for (int column = 0; column < columnCount(); ++column) {
        // An empty brush gives the column back its default look.
        item->setBackground(column, on ? palette().brush(QPalette::Highlight) : QBrush());
        item->setForeground(column, on ? palette().brush(QPalette::HighlightedText) : QBrush());
    }
}

void ListView::setDropHighlight(QTreeWidgetItem* item)
{
    if (dropHighlight_ == item)
        return;
    if (dropHighlight_)
        paintHighlight(dropHighlight_, false);
    dropHighlight_ = item;
    if (item)
        paintHighlight(item, true);
}

void ListView::selectRow(QTreeWidgetItem* item)
{
    // No signal of the view goes out while the selection is set in code.
    const QSignalBlocker blocker(this);
    if (item) {
        setCurrentItem(item);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
    }
}

QTreeWidgetItem* ListView::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QTreeWidgetItem* ListView::rowWithText(const QString& text) const
{
    // Top-level rows only, by column 0, first match.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->text(0) == text)
            return topLevelItem(i);
    return nullptr;
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    // Only a move to another row counts; keys that leave the current row alone call nothing.
    if (QTreeWidgetItem* now = currentItem(); now && now != before && onItemClick)
        onItemClick(now);
}

} // namespace qzv
