#include "core/ServicedWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace qzv {
namespace {

int running = 0;

} // namespace

ServicedWaitMark::ServicedWaitMark() { ++running; }

ServicedWaitMark::~ServicedWaitMark() { --running; }

bool servicedWaitRunning() { return running > 0; }

bool servicedWait(const std::function<bool()>& done, int timeoutMs, const WakeSource& wake,
                  const std::function<void()>& everyStep, int stepMs)
{
    if (done())
        return true;
    const ServicedWaitMark waiting;
    QElapsedTimer clock;
    clock.start();
    // Our own exit code tells our wake-ups from the application's quit.
    constexpr int Woken = 1;
    QEventLoop loop;
    const auto look = [&loop, &done] {
        if (done())
            loop.exit(Woken);
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&loop] { loop.exit(Woken); });
    QTimer step;
    if (everyStep) {
        step.setTimerType(Qt::PreciseTimer);
        QObject::connect(&step, &QTimer::timeout, &loop, [&everyStep, &look] {
            everyStep();
            look();
        });
        step.start(stepMs);
    }
    const QMetaObject::Connection woken = wake(&loop, look);
    for (qint64 left = timeoutMs; left > 0 && !done(); left = timeoutMs - clock.elapsed()) {
        deadline.start(int(left));
        // Once the application is told to quit, a nested loop returns at once;
        // the wait runs on, sleeping on the dispatcher instead of spinning.
        if (loop.exec() != Woken)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QObject::disconnect(woken);
    return done();
}

} // namespace qzv
