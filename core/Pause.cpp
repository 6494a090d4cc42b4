/*
 * Blocks the calling thread for a rounded number of milliseconds, telling an optional observer
 * first.
 */
#include "core/Pause.h"

#include <QElapsedTimer>
#include <QThread>

#include <utility>

namespace qzv {
namespace {

std::function<void(double)>& pauseObserver()
{
    static std::function<void(double)> observer;
    return observer;
}

} // namespace

void setPauseObserver(std::function<void(double seconds)> observer) { pauseObserver() = std::move(observer); }

void Pause(double seconds)
{
    if (pauseObserver())
        pauseObserver()(seconds);
    // The time is rounded to the nearest millisecond: 0.0014 s gives 1 ms. Zero or a negative time
    // gives no wait.
    const qint64 total = static_cast<qint64>(seconds * 1000.0 + 0.5);
    QElapsedTimer clock;
    clock.start();
    // Each sleep lasts at most 50 ms, and the time left is re-measured from the clock every pass.
    for (qint64 left = total; left > 0; left = total - clock.elapsed())
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 50)));
}

} // namespace qzv
