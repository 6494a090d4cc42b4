#pragma once
// Input as the window system queues it while the program services nothing:
// posted, to be delivered at the program's next turn of the event loop.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWidget>

#include <functional>

namespace qzv::test {

// A click on the window's button of that name, or the key (for example
// "Ctrl+N") to the window, shortcuts first. The returned call only posts, so
// another thread may make it.
inline std::function<void()> queuedInput(QWidget* window, const QString& input)
{
    if (auto* button = window->findChild<QAbstractButton*>(input)) {
        const QPointF centre = QRectF(button->rect()).center();
        const QPointF global = button->mapToGlobal(centre);
        // Made here if it is not yet, so that it belongs to this thread, not the poster's.
        const QPointingDevice* mouse = QPointingDevice::primaryPointingDevice();
        return [button, centre, global, mouse] {
            QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, mouse));
            QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier, mouse));
        };
    }
    const QKeyCombination key = QKeySequence(input)[0];
    return [window, key] {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(window, new QKeyEvent(type, key.key(), key.keyboardModifiers()));
    };
}

} // namespace qzv::test
