#include "core/NestedLoops.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace qzv {
namespace {

int marks = 0;

// Holds back the deletion of a window (deleteLater, a close that deletes it)
// while a mark is alive, and carries it out once the last one has ended. A
// deferred delete that was once held back is not posted again by Qt (a second
// deleteLater of the window is dropped), so the window is deleted from a call
// of our own, queued behind what the handler's loop still had to do.
class HeldDeletions final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete || marks == 0 || !watched->isWidgetType() ||
            !static_cast<QWidget*>(watched)->isWindow())
            return false;
        hold(static_cast<QWidget*>(watched));
        return true;
    }
    void release()
    {
        released_ += std::exchange(held_, {});
        if (released_.isEmpty() || queued_)
            return;
        queued_ = true;
        QTimer::singleShot(0, this, [this] {
            queued_ = false;
            carryOut();
        });
    }
    void carryOut()
    {
        for (const QPointer<QWidget>& window : std::exchange(released_, {})) {
            if (!window)
                continue;
            if (marks > 0)
                hold(window);
            else
                delete window.data();
        }
    }

private:
    void hold(QWidget* window)
    {
        if (!held_.contains(window))
            held_.append(window);
    }

    QList<QPointer<QWidget>> held_;
    QList<QPointer<QWidget>> released_;   // to be deleted from the event loop
    bool queued_ = false;
};

HeldDeletions& heldDeletions()
{
    static HeldDeletions held;
    return held;
}

} // namespace

NestedLoopMark::NestedLoopMark()
{
    if (marks++ == 0)
        if (QCoreApplication* application = QCoreApplication::instance())
            application->installEventFilter(&heldDeletions());
}

NestedLoopMark::~NestedLoopMark()
{
    if (--marks > 0)
        return;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(&heldDeletions());
    heldDeletions().release();
}

void finishHeldDeletions()
{
    if (marks == 0)
        heldDeletions().carryOut();
}

} // namespace qzv
