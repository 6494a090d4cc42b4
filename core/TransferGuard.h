#pragma once
// While a transfer runs, the link waits with the event loop running: a window
// could be closed and deleted under the handler that waits. A handler holds a
// TransferScope for the whole transfer; a window's closeEvent asks
// holdCloseDuringTransfer first, which keeps the window and closes it again
// once the last transfer has ended.

#include <QObject>

class QCloseEvent;
class QWidget;

namespace qzv {

class TransferScope {
public:
    // Refused when a request waits on the card link: the handler must then
    // return at once, changing nothing and showing nothing.
    TransferScope();
    ~TransferScope();
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;
    bool refused() const { return refused_; }

    // A transfer runs (some scope that was not refused is alive).
    static bool running();

private:
    bool refused_;
};

// Call first in a window's closeEvent: while a transfer runs, ignores the
// event, remembers the window and returns true; the window is closed again
// (its closeEvent runs anew) after the last transfer has ended.
bool holdCloseDuringTransfer(QWidget* window, QCloseEvent* event);

// The entries of a main window that read or change the document (Save, Open,
// New, print, the map editor, the copies to and from the appliance list, the
// template and model choices, the installer items, ...) or start another
// transfer or leave the window. While a transfer runs, none of them can
// start: they are disabled, and when the last transfer has ended each has
// again the state its window last gave it. Which entries these are is decided
// here, by object name, for every main window alike; a window calls this once
// its controls are built.
void guardDocumentEntries(QWidget* window);
// The entries of `window` that a transfer disables, by object name (for tests).
QStringList guardedEntryNames(QWidget* window);

// Tells the windows when transfers begin and end.
class TransferGuard final : public QObject {
    Q_OBJECT
public:
    static TransferGuard& instance();
signals:
    void runningChanged(bool running);
};

} // namespace qzv
