#include "ui/support/delay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace zorvek {

namespace {

std::atomic<bool> delaysEnded{false};

} // namespace

void EndDelays() { delaysEnded = true; }

void Delay(int milliseconds)
{
    if (delaysEnded) return;
    QElapsedTimer clock;  // monotonic
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (delaysEnded) return;
        if (clock.elapsed() < milliseconds)
            QThread::msleep(1);  // nothing pending: do not spin a core while waiting
    } while (clock.elapsed() < milliseconds);
}

} // namespace zorvek
