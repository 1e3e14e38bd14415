/*
 * Empties the transmit side while the pump, if there is one, is held: suspend, wait, empty,
 * resume, wait again.
 */
#include "ui/transmit/cleartransmit.h"

#include <QApplication>
#include <QCursor>

#include "ui/support/delay.h"

namespace zorvek {

namespace {

constexpr int kGiveUpMilliseconds = 5000;

class HourglassCursor {
public:
    HourglassCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

void WaitUntil(const std::function<bool()>& done, int step, const std::function<void(int)>& wait)
{
    // Counts the time asked for, not measured: at most 50 turns with step 100, 5000 with step 1.
    for (int waited = 0; !done() && waited < kGiveUpMilliseconds; waited += step) wait(step);
}

} // namespace

void ClearTransmitSide(const TransmitClearing& clearing)
{
    HourglassCursor hourglass;
    const std::function<void(int)> wait = clearing.Wait ? clearing.Wait : std::function<void(int)>(Delay);
    // Asked once, so resume matches suspend. After a true answer the other pump callbacks are
    // called unchecked and must be set.
    const bool pump = clearing.PumpExists && clearing.PumpExists();
    if (pump) {
        clearing.SuspendPump();
        WaitUntil([&] { return clearing.PumpSuspended(); }, 100, wait);
    }
    if (clearing.EmptySendSide) clearing.EmptySendSide();
    if (pump) {
        clearing.ResumePump();
        WaitUntil([&] { return !clearing.PumpSuspended(); }, 1, wait);
    }
}

} // namespace zorvek
