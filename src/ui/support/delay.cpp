#include "ui/support/delay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace zorvek {

void Delay(int milliseconds)
{
    QElapsedTimer clock;  // monotonic
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (clock.elapsed() < milliseconds)
            QThread::msleep(1);  // nothing pending: do not spin a core while waiting
    } while (clock.elapsed() < milliseconds);
}

} // namespace zorvek
