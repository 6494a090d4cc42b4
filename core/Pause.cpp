#include "core/Pause.h"

#include <QElapsedTimer>
#include <QThread>

namespace qzv {

void Pause(double seconds)
{
    const qint64 total = static_cast<qint64>(seconds * 1000.0 + 0.5);
    QElapsedTimer clock;
    clock.start();
    for (qint64 left = total; left > 0; left = total - clock.elapsed())
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 50)));
}

} // namespace qzv
