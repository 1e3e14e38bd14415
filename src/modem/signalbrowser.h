#pragma once
// Every RTTY signal in the passband read at once: the finder's signals each get a
// demodulator of their own (through the modem seam), started on the last few seconds of
// audio so its text begins with the signal; a signal whose tones have left the band for
// kGoneSeconds is dropped. At most a cap of decoders run: when a new signal is found with
// all of them taken, the weakest goes if the new one is stronger.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modem/modem.h"
#include "modem/signalfinder.h"

namespace zorvek {

struct BrowsedSignal {
    int Id = 0;  // 1, 2, ... in the order found; never used again
    ModemTones Tones;  // as found (the demodulator's AFC may move them a little)
    double Baud = 0;
    double SnrDb = 0;
    double FoundSeconds = 0;  // into the audio
    double AfcHz = 0;
};

class SignalBrowser {
public:
    static constexpr std::size_t kMaxDecoders = 12;
    static constexpr double kGoneSeconds = 5.0;
    // Audio kept to start a new signal's demodulator on: longer than the finder takes.
    static constexpr double kHistorySeconds = 4.0;
    // A found signal's receiver follows its drift, not its neighbours.
    static constexpr double kAfcRangeHz = 30.0;

    explicit SignalBrowser(double sampleRate, const DemodulatorOptions& options = {},
                           std::size_t maxDecoders = kMaxDecoders);
    ~SignalBrowser();
    SignalBrowser(const SignalBrowser&) = delete;
    SignalBrowser& operator=(const SignalBrowser&) = delete;

    void Process(const float* samples, std::size_t count);
    // The end of a recording: the last characters through the filters.
    void Flush();

    // The signals listed now, in the order found.
    std::vector<BrowsedSignal> Signals() const;
    // The codes each signal has decoded since the last call (Baudot codes, one a byte), by
    // id; a signal dropped meanwhile still hands over what it had.
    std::vector<std::pair<int, std::string>> TakeCodes();
    double Seconds() const { return finder_.Seconds(); }

private:
    struct Entry;
    void Add(const FoundSignal& found);
    bool DropGone();  // true when one went

    double sampleRate_;
    DemodulatorOptions options_;
    std::size_t maxDecoders_;
    SignalFinder finder_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::pair<int, std::string>> dropped_;  // codes of the dropped, not yet taken
    std::deque<float> history_;
    std::size_t historySize_;
    int nextId_ = 1;
};

} // namespace zorvek
