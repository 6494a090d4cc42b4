#include "core/ServicedWait.h"

#include "core/NestedLoops.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace qzv {
namespace {

int running = 0;   // marks held
int looping = 0;   // waits whose event loop runs

// Held for the length of one wait's loop.
class Looping {
public:
    Looping() { ++looping; }
    ~Looping() { --looping; }
    Looping(const Looping&) = delete;
    Looping& operator=(const Looping&) = delete;
};

} // namespace

ServicedWaitMark::ServicedWaitMark() : insideAnother_(running > 0) { ++running; }

ServicedWaitMark::~ServicedWaitMark() { --running; }

bool servicedWaitRunning() { return running > 0; }

bool servicedWait(const std::function<bool()>& done, int timeoutMs, const WakeSource& wake,
                  const std::function<void()>& everyStep, int stepMs)
{
    if (looping > 0)
        qFatal("servicedWait: entered from inside another serviced wait, whose deadline it would overrun");
    if (done())
        return true;
    const ServicedWaitMark waiting;
    const Looping loopRuns;
    const NestedLoopMark nested;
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
