#pragma once
// While a transfer runs, the link waits with the event loop running: a window
// could be closed and deleted under the handler that waits. A handler holds a
// TransferScope for the whole transfer; a window's closeEvent asks
// holdCloseDuringTransfer first, which keeps the window and closes it again
// once the last transfer has ended. Input made meanwhile is dropped, never
// deferred: before the last scope lifts the guard, what was queued while the
// transfer serviced nothing (a pause, a blocking write) reaches the entries
// while they are still off.

#include <QObject>

class QAction;
class QCloseEvent;
class QWidget;

namespace qzv {

class TransferScope {
public:
    // Refused while a serviced wait runs (core/ServicedWait: a request on the
    // card link, the appliance tool's run, the last scope letting queued input
    // reach the entries that are still off): the handler must then return at
    // once, changing nothing and showing nothing.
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

// Marks an entry that reads or changes the document (Save, Open, New, print,
// the map editor, the copies to and from the appliance list, the template and
// model choices, ...), starts another transfer or leaves the window. While a
// transfer runs it is off; when the last transfer has ended it has again the
// state its window last gave it. A window marks each such entry where it
// builds it, once the entry has its place: a box of the guard's takes that
// place in the layout (or at the entry's position) and holds the entry. An
// entry without its parent, or a menu entry not yet in its window, is a
// programming error and ends the program in every build.
void guardEntry(QAction* entry);
void guardEntry(QWidget* entry);
// A page of controls that its window never switches as a whole (an item page,
// a dialog's settings): held directly, with everything on it.
void guardArea(QWidget* area);
// The marked entries of `window`, by object name (for tests).
QStringList guardedEntryNames(const QWidget* window);

// Tells the windows when transfers begin and end.
class TransferGuard final : public QObject {
    Q_OBJECT
public:
    static TransferGuard& instance();
signals:
    void runningChanged(bool running);
};

} // namespace qzv
