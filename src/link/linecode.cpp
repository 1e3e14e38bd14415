/*
 * Switches a port between Baudot and ASCII framing, falling back to ASCII when Baudot cannot be
 * had. Either way the pump is paused while the port is closed and the new framing stored, then a
 * hook reopens the port. A request that arrives during a switch waits until it is done.
 */
#include "link/linecode.h"

#include <utility>

#include "settings/convert.h"

namespace zorvek {

namespace {

template <class F, class... Args>
void Call(const F& f, Args&&... args)
{
    // Hooks are optional; calling an empty std::function would throw.
    if (f) f(std::forward<Args>(args)...);
}

std::optional<LineParity> ParityFromWord(std::string_view word)
{
    if (word == "NONE") return LineParity::None;
    if (word == "ODD") return LineParity::Odd;
    if (word == "EVEN") return LineParity::Even;
    if (word == "MARK") return LineParity::Mark;
    if (word == "SPACE") return LineParity::Space;
    // An unknown word, lower case included, leaves the port's parity as it was.
    return std::nullopt;
}

void SetFraming(TCommPort& port, const LineFraming& framing)
{
    // Callers close the port first, so the three values are only stored and reach the device
    // together at opening.
    port.SetByteSize(framing.ByteSize);
    if (framing.Parity) port.SetParity(*framing.Parity);
    port.SetStopBits(framing.StopBits);
}

} // namespace

LineFraming BaudotFraming() { return {5, LineStopBits::OneAndHalf, std::nullopt}; }

LineFraming AsciiFraming(std::string_view dataBits, std::string_view parity, std::string_view stopBits)
{
    // Anything but "7" means 8 data bits, and anything but "2" one stop bit.
    return {dataBits == "7" ? 7 : 8, stopBits == "2" ? LineStopBits::Two : LineStopBits::One, ParityFromWord(parity)};
}

PumpPause::PumpPause(const LineCodeHooks& hooks) : hooks_(hooks)
{
    Call(hooks_.SuspendPump);
    Call(hooks_.Wait, kPauseMs);
}

// Also runs when an ECommError leaves the block, so a failed switch does not leave the pump
// suspended.
PumpPause::~PumpPause() { Call(hooks_.ResumePump); }

void LineCodeSelector::Apply(const std::string& code, TCommPort& port, const LineCodeHooks& hooks)
{
    if (applying_) {
        // Only the latest request is kept; an earlier waiting one is replaced.
        pending_ = code;
        return;
    }
    pending_.reset();
    {
        applying_ = true;
        // Clears the flag even if a hook throws. It must be clear before the waiting request runs
        // below, or that call would merely queue itself again.
        struct Applying {
            bool& Flag;
            ~Applying() { Flag = false; }
        } applying{applying_};
        std::string value = code;
        if (value == "BAUDOT" && !ApplyBaudot(port, hooks)) {
            // Baudot needs an open port that takes 5-bit characters.
            value = "ASCII";
            Call(hooks.FellBackToAscii);
        }
        if (value == "ASCII") ApplyAscii(port, hooks);
        Call(hooks.SettlePort);
    }
    if (auto next = std::exchange(pending_, std::nullopt)) Apply(*next, port, hooks);
}

bool LineCodeSelector::ApplyBaudot(TCommPort& port, const LineCodeHooks& hooks)
{
    try {
        {
            PumpPause pause(hooks);
            Call(hooks.ShowCaption, std::string("BAUDOT"));
            const LineCodeSettings settings = hooks.ReadSettings ? hooks.ReadSettings() : LineCodeSettings{};
            if (port.IsOpen()) port.ClosePort();
            port.SetBaudRate(StrToInt(settings.Rate));
            SetFraming(port, BaudotFraming());
        }
        if (!port.IsOpen()) Call(hooks.OpenChosenPort);
        // Still closed means the opening failed, and Apply then turns to ASCII.
        if (!port.IsOpen()) return false;
        Call(hooks.ShowCode, true);
        return true;
    } catch (const ECommError&) {
        return false;
    }
}

void LineCodeSelector::ApplyAscii(TCommPort& port, const LineCodeHooks& hooks)
{
    try {
        {
            PumpPause pause(hooks);
            Call(hooks.ShowCaption, std::string("ASCII"));
            const LineCodeSettings settings = hooks.ReadSettings ? hooks.ReadSettings() : LineCodeSettings{};
            port.SetBaudRate(StrToInt(settings.Rate));
            if (port.IsOpen()) port.ClosePort();
            SetFraming(port, AsciiFraming(settings.ASCIIDataBits, settings.ASCIIParity, settings.ASCIIStopBits));
        }
        if (!port.IsOpen()) Call(hooks.OpenChosenPort);
        // Runs even if the port stayed closed, unlike the Baudot path.
        Call(hooks.ShowCode, false);
    } catch (const ECommError&) {
        // Not shown; the remaining steps are skipped.
    }
}

} // namespace zorvek
