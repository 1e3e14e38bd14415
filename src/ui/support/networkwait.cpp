#include "ui/support/networkwait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>

namespace zorvek {

namespace {
std::atomic<bool> gEnded{false};
}

void EndPeerWaits() { gEnded = true; }

bool WaitRunningEvents(const std::function<bool()>& ready, std::chrono::milliseconds limit)
{
    if (ready() || gEnded) return ready();
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    // Polled: the threads the peer's answer arrives on know nothing of Qt. 5 ms costs
    // nothing next to a network's round trip.
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (ready() || clock.elapsed() >= limit.count()) loop.quit();
    });
    check.start();
    // Returns at once when the application is already leaving (exit() was called).
    loop.exec();
    return ready();
}

} // namespace zorvek
