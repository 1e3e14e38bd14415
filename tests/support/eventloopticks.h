#pragma once
// How well the window's thread answers while something runs on it: a 10 ms timer ticks
// for as long as the object lives, and the gaps between its ticks are kept. A window that
// waits on a peer shows one gap as long as the wait; a busy shared machine shows a rare
// gap of some tens of milliseconds, which is why tests look at more than the longest.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace zorvek::testkit {

class EventLoopTicks {
public:
    EventLoopTicks()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            gaps_.push_back(now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    void Stop()
    {
        timer_.stop();
        gaps_.push_back(clock_.elapsed() - last_);
    }
    qint64 Elapsed() const { return clock_.elapsed(); }
    std::size_t Ticks() const { return gaps_.size(); }
    qint64 Longest() const { return gaps_.empty() ? 0 : *std::max_element(gaps_.begin(), gaps_.end()); }
    std::size_t GapsOver(qint64 ms) const
    {
        return static_cast<std::size_t>(std::count_if(gaps_.begin(), gaps_.end(), [ms](qint64 g) { return g >= ms; }));
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    std::vector<qint64> gaps_;
};

} // namespace zorvek::testkit
