#pragma once
// What an open sound-card port shows a tuning display, and what the display changes.
// Implemented by the sound port; read and set from the main thread (on the status refresh
// or a timer) while the port's audio runs on its own thread, so every call is thread-safe
// and none waits for the audio.

#include <string>
#include <utility>
#include <vector>

#include "modem/modemframing.h"
#include "modem/xyscope.h"
#include "modem/signalbrowser.h"

namespace zorvek {

class TuningFeed {
public:
    virtual ~TuningFeed() = default;

    // Spectrum rows made since the last call, oldest first, each TuningSpectrum::kBins
    // powers in dB (0 to 3000 Hz in 10 Hz bins).
    virtual std::vector<std::vector<float>> TakeSpectrumRows() = 0;

    // The tones as set (the AFC moves the receive tones by AfcOffsetHz from these).
    virtual ModemTones Tones() const = 0;
    // Receive follows at once; transmit from the next character.
    virtual void SetTones(const ModemTones& tones) = 0;

    virtual double AfcOffsetHz() const = 0;
    // As FskDemodulator::SignalQuality: near 1 on noise, higher with a signal on the tones.
    virtual double SignalQuality() const = 0;
    virtual bool SquelchOpen() const = 0;
    // The XY scope's points made since the last call, oldest first (at most
    // ScopeTrace::kKept). Made only while a display takes them: none before the first call,
    // none after a pause of the calls, as for the spectrum rows.
    virtual std::vector<ScopePoint> TakeScopePoints() { return {}; }

    // The signal browser, run on the port's audio only while a pane shows it.
    virtual void SetBrowsing(bool /*on*/) {}
    // The signals listed now and what each decoded since the last call (Baudot codes, by id).
    struct BrowserUpdate {
        std::vector<BrowsedSignal> Signals;
        std::vector<std::pair<int, std::string>> Codes;
    };
    virtual BrowserUpdate TakeBrowserUpdate() { return {}; }
    // The receiver's own rate, in bauds (a signal chosen in the browser); 0 follows the line.
    virtual void SetReceiveBaud(double /*baud*/) {}
};

} // namespace zorvek
