/*
 * Brackets the emptying of the send side between suspending and resuming the pump; the emptying
 * goes ahead even when the first wait runs out.
 */
#include "operator/cleartransmit.h"

namespace zorvek {

namespace {

void WaitUntil(const std::function<bool()>& done, int step, const std::function<void(int)>& wait)
{
    // The limit adds up the requested steps, not clock time: at most 50 waits of 100 ms.
    for (int waited = 0; !done() && waited < kClearGiveUpMilliseconds; waited += step)
        if (wait) wait(step);
}

} // namespace

void ClearTransmitSide(const TransmitClearing& clearing)
{
    // Asked once, so a pump suspended here is also resumed; its other hooks must then be set.
    const bool pump = clearing.PumpExists && clearing.PumpExists();
    if (pump) {
        clearing.SuspendPump();
        WaitUntil([&] { return clearing.PumpSuspended(); }, 100, clearing.Wait);
    }
    if (clearing.EmptySendSide) clearing.EmptySendSide();
    if (pump) {
        clearing.ResumePump();
        WaitUntil([&] { return !clearing.PumpSuspended(); }, 1, clearing.Wait);
    }
}

} // namespace zorvek
