#include "core/TransferGuard.h"

#include "core/CardLink.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace qzv {
namespace {

int scopes = 0;

// How the guard holds an entry. A window enables and disables its entries
// itself, so the guard disables a box of its own around each, and the entry's
// own state stays the window's; menu entries the same way through an action
// group. An area (a page of controls) is never switched by its window and is
// held directly.
enum class Hold { Entry, Area };

struct GuardedName {
    const char* name;
    Hold hold;
};

constexpr GuardedName DocumentEntries[] = {
    // Menus of the three main windows.
    {"MnuNew", Hold::Entry},  {"MnuOpen", Hold::Entry},    {"MnuSave", Hold::Entry},
    {"MnuWrite", Hold::Entry}, {"MnuDate", Hold::Entry},   {"MnuAutoTemp", Hold::Entry},
    {"MnuMain", Hold::Entry},  {"MnuInstall", Hold::Entry}, {"MnuRXQ", Hold::Entry},
    {"MnuRXQIPAddr", Hold::Entry},
    // Main window: the card transfers, the report and the map editor.
    {"cmdGet_Channel_Map", Hold::Entry}, {"cmdSend_Channel_Map", Hold::Entry}, {"CmdLearn", Hold::Entry},
    {"CmdSerialize", Hold::Entry},       {"cmdPrint", Hold::Entry},            {"cmdEdit_Map", Hold::Entry},
    // Installer window: the card transfers, remote access, defaults or the
    // template maker, and the item pages.
    {"cmdGet_Installer", Hold::Entry}, {"cmdSend_Installer", Hold::Entry}, {"cmdLearn", Hold::Entry},
    {"cmdLoop_Mode", Hold::Entry},     {"cmdTemplate", Hold::Entry},
    {"fraTab(1)", Hold::Area}, {"fraTab(2)", Hold::Area}, {"fraTab(3)", Hold::Area}, {"fraTab(4)", Hold::Area},
    {"fraTab(5)", Hold::Area}, {"fraTab(6)", Hold::Area}, {"fraTab(7)", Hold::Area},
    // Appliance window: the tool's transfers, the copies, the templates, the list and its files.
    {"cmdWrite_RXQ", Hold::Entry}, {"cmdRead_RXQ", Hold::Entry}, {"cmdDateTime", Hold::Entry},
    {"cmdBroadcastRate", Hold::Entry}, {"cmdRXQFirmware", Hold::Entry},
    {"cmdCopy_From_Cannel_Map", Hold::Entry}, {"cmdCopy_To_Cannel_Map", Hold::Entry},
    {"cmdCopy_From_Install", Hold::Entry},    {"cmdCopy_To_Install", Hold::Entry},
    {"cboRegion", Hold::Entry},               {"cboDefaultTemplates", Hold::Entry},
    {"cmdDefault", Hold::Entry},              {"lvwRXQFile", Hold::Entry},
    {"cmdDelete_RXQ", Hold::Entry},           {"cmdNew_RXQ", Hold::Entry},
    {"cmdOpen_RXQ", Hold::Entry},             {"cmdSave_RXQ", Hold::Entry},
};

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

// A double-click in a main window opens the map editor, copies a list entry
// into the document or leaves the window: none of that while a transfer runs.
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

} // namespace

TransferScope::TransferScope() : refused_(linkBusy())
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
    if (refused_ || --scopes > 0)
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

void guardDocumentEntries(QWidget* window)
{
    GuardedWindow guarded{window, new QActionGroup(window), {}, {}};
    guarded.menus->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (const GuardedName& entry : DocumentEntries) {
        const QString name = QLatin1String(entry.name);
        for (QAction* action : window->findChildren<QAction*>(name)) {
            guarded.menus->addAction(action);
            guarded.names << name;
        }
        for (QWidget* widget : window->findChildren<QWidget*>(name)) {
            guarded.holds << (entry.hold == Hold::Area ? widget : boxed(widget));
            guarded.names << name;
        }
    }
    guardedWindows().append(guarded);
    if (TransferScope::running())
        holdEntries(true);
}

QStringList guardedEntryNames(QWidget* window)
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
