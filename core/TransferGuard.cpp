#include "core/TransferGuard.h"

#include "core/CardLink.h"
#include "core/MainView.h"

#include <QCloseEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace qzv {
namespace {

int scopes = 0;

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
        mainView().setTransferEntriesEnabled(false);
        emit TransferGuard::instance().runningChanged(true);
    }
}

TransferScope::~TransferScope()
{
    if (refused_ || --scopes > 0)
        return;
    mainView().setTransferEntriesEnabled(true);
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

TransferGuard& TransferGuard::instance()
{
    static TransferGuard guard;
    return guard;
}

} // namespace qzv
