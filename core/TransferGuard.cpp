#include "core/TransferGuard.h"

#include "core/NestedLoops.h"
#include "core/ServicedWait.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <utility>

namespace qzv {
namespace {

int scopes = 0;

// How the guard holds what a window marked. A window enables and disables its
// entries itself, so the guard disables a box of its own around each, and the
// entry's own state stays the window's; menu entries the same way through an
// action group. An area (a page of controls) is never switched by its window
// and is held directly.
struct GuardedWindow {
    QPointer<QWidget> window;
    QPointer<QActionGroup> menus;
    QList<QPointer<QWidget>> holds;
    QStringList names;
};

QList<GuardedWindow>& guardedWindows()
{
    static QList<GuardedWindow> windows;
    return windows;
}

GuardedWindow& guardedWindow(QWidget* window)
{
    QList<GuardedWindow>& windows = guardedWindows();
    windows.removeIf([](const GuardedWindow& w) { return w.window.isNull(); });
    for (GuardedWindow& w : windows)
        if (w.window == window)
            return w;
    windows.append(GuardedWindow{window, {}, {}, {}});
    return windows.last();
}

// The window of a menu entry: that of the first widget above it that is not a
// menu (a menu is a window of its own).
QWidget* ownerWindow(const QAction* action)
{
    for (QObject* o = action->parent(); o; o = o->parent())
        if (auto* widget = qobject_cast<QWidget*>(o); widget && !qobject_cast<QMenu*>(widget))
            return widget->window();
    return nullptr;
}

// An entry as a failed precondition names it.
QString describe(const QObject* entry)
{
    const QString name = entry->objectName();
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(entry->metaObject()->className()), name);
}

// The box the guard puts around an entry: to its parent's layout it is the
// entry itself (the entry's sizes, policy and visibility), so nothing moves.
class EntryBox final : public QWidget {
public:
    EntryBox(QWidget* entry, QWidget* parent) : QWidget(parent), entry_(entry)
    {
        setObjectName(entry->objectName() + QStringLiteral("_guard"));
        setSizePolicy(entry->sizePolicy());
        entry->installEventFilter(this);
    }
    QSize sizeHint() const override { return entry_ ? entry_->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return entry_ ? entry_->minimumSizeHint() : QSize(); }
    void adopt()
    {
        entry_->setParent(this);
        follow();
    }

protected:
    // The entry's hints changed (its parent, the box, is told) or it was shown or hidden.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            follow();
        return QWidget::event(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == entry_ && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            follow();
        return false;
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (entry_)
            entry_->setGeometry(rect());
    }

private:
    // The entry's own limits and visibility, and its place inside the box.
    void follow()
    {
        if (!entry_)
            return;
        setMinimumSize(entry_->minimumSize());
        setMaximumSize(entry_->maximumSize());
        setSizePolicy(entry_->sizePolicy());
        setVisible(!entry_->isHidden());
        entry_->setGeometry(rect());
        updateGeometry();
    }

    QPointer<QWidget> entry_;
};

// Puts a box of its own between the entry and its parent, where the entry
// stood: in the parent's layout, or at the entry's place, and with the entry's
// place in the focus chain.
QWidget* boxed(QWidget* entry)
{
    QWidget* parent = entry->parentWidget();
    // Without its place the box would stand nowhere and the entry would leave its window.
    if (!parent)
        qFatal("guardEntry: %s is marked before it has its place (a parent)", qPrintable(describe(entry)));
    auto* box = new EntryBox(entry, parent);
    const bool hidden = entry->isHidden();
    QWidget* before = entry->previousInFocusChain();
    QLayoutItem* replaced = parent->layout() ? parent->layout()->replaceWidget(entry, box) : nullptr;
    if (replaced)
        delete replaced;
    else
        box->setGeometry(entry->geometry());
    box->adopt();
    if (!hidden)
        entry->show();
    else
        box->hide();
    if (before && before != entry)
        QWidget::setTabOrder(before, entry);
    return box;
}

bool isGuardedWindow(const QWidget* window)
{
    for (const GuardedWindow& w : guardedWindows())
        if (w.window == window)
            return true;
    return false;
}

// A double-click in a window with guarded entries opens the map editor, copies
// a list entry into the document or leaves the window: none of that while a
// transfer runs.
class DoubleClickFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick || !watched->isWidgetType())
            return false;
        return isGuardedWindow(static_cast<QWidget*>(watched)->window());
    }
};

void holdEntries(bool held)
{
    static DoubleClickFilter doubleClicks;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        if (held)
            application->installEventFilter(&doubleClicks);
        else
            application->removeEventFilter(&doubleClicks);
    }
    QList<GuardedWindow>& windows = guardedWindows();
    windows.removeIf([](const GuardedWindow& w) { return w.window.isNull(); });
    for (const GuardedWindow& w : windows) {
        if (w.menus)
            w.menus->setEnabled(!held);
        for (const QPointer<QWidget>& hold : w.holds)
            if (hold)
                hold->setEnabled(!held);
    }
}

QList<QPointer<QWidget>>& heldCloses()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void closeHeldWindows()
{
    const QList<QPointer<QWidget>> windows = std::exchange(heldCloses(), {});
    for (const QPointer<QWidget>& window : windows) {
        // After the handler that held the transfer has returned.
        if (window)
            QTimer::singleShot(0, window, [window] {
                if (window)
                    window->close();
            });
    }
}

// What the user typed or clicked while the transfer serviced nothing (a
// pause, a blocking write) is still queued: it reaches the entries now, while
// they are off, so that none of it runs once they are back. Closes are still
// held and double-clicks filtered meanwhile; new transfers and card requests
// are refused, as inside any serviced wait.
void dropQueuedInput()
{
    const ServicedWaitMark draining;
    const NestedLoopMark nested;
    QCoreApplication::processEvents();
}

} // namespace

TransferScope::TransferScope() : refused_(servicedWaitRunning())
{
    if (refused_)
        return;
    if (scopes++ == 0) {
        holdEntries(true);
        emit TransferGuard::instance().runningChanged(true);
    }
}

TransferScope::~TransferScope()
{
    if (refused_)
        return;
    // Not while an exception unwinds the handler: nothing of the window may run then.
    if (scopes == 1 && std::uncaught_exceptions() == 0)
        dropQueuedInput();
    if (--scopes > 0)
        return;
    holdEntries(false);
    emit TransferGuard::instance().runningChanged(false);
    closeHeldWindows();
}

bool TransferScope::running() { return scopes > 0; }

bool holdCloseDuringTransfer(QWidget* window, QCloseEvent* event)
{
    if (!TransferScope::running())
        return false;
    event->ignore();
    if (!heldCloses().contains(window))
        heldCloses().append(window);
    return true;
}

void guardEntry(QAction* entry)
{
    QWidget* window = ownerWindow(entry);
    // Held by no window, it would stay on through every transfer.
    if (!window)
        qFatal("guardEntry: %s is marked before it is in its window's menu", qPrintable(describe(entry)));
    GuardedWindow& guarded = guardedWindow(window);
    if (!guarded.menus) {
        guarded.menus = new QActionGroup(window);
        guarded.menus->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
        guarded.menus->setEnabled(!TransferScope::running());
    }
    guarded.menus->addAction(entry);
    guarded.names << entry->objectName();
}

void guardEntry(QWidget* entry)
{
    QWidget* box = boxed(entry);
    GuardedWindow& guarded = guardedWindow(entry->window());
    guarded.holds << box;
    guarded.names << entry->objectName();
    if (TransferScope::running())
        box->setEnabled(false);
}

void guardArea(QWidget* area)
{
    GuardedWindow& guarded = guardedWindow(area->window());
    guarded.holds << area;
    guarded.names << area->objectName();
    if (TransferScope::running())
        area->setEnabled(false);
}

QStringList guardedEntryNames(const QWidget* window)
{
    for (const GuardedWindow& w : guardedWindows())
        if (w.window == window)
            return w.names;
    return {};
}

TransferGuard& TransferGuard::instance()
{
    static TransferGuard guard;
    return guard;
}

} // namespace qzv
