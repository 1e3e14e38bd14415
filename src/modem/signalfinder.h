#pragma once
// Finds the RTTY signals in a passband: two tones keyed in turn, their mark, shift and rate.
//
// The averaged spectrum (the tuning display's, 10 Hz bins) shows where tones stand over the
// band's floor; a pair of them a plausible shift apart is watched by a KeyingProbe on the
// audio, which says whether the two are one sender's tones and at what rate. Nothing is
// watched on a band of noise; a carrier, two neighbours' tones or speech fail the probe.
// The work is bounded: at most kMaxProbes pairs watched at once, the strongest first, and a
// pair found wanting is left alone for a while.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "modem/keyingprobe.h"
#include "modem/modemframing.h"
#include "modem/tuningspectrum.h"

namespace zorvek {

struct FoundSignal {
    ModemTones Tones;
    double Baud = 0;
    double SnrDb = 0;
};

// The shifts a found pair is put on when it is this close to one; others are kept as
// measured (to 5 Hz).
inline constexpr double kStandardShifts[] = {170.0, 200.0, 425.0, 450.0, 850.0};
double SnappedShift(double measuredHz);

class SignalFinder {
public:
    static constexpr double kLowHz = 300.0;
    static constexpr double kHighHz = 3000.0;
    static constexpr double kMinShiftHz = 120.0;
    static constexpr double kMaxShiftHz = 1000.0;
    // How far a tone must stand over the floor in the averaged spectrum to be watched.
    static constexpr double kPeakOverFloorDb = 8.0;
    static constexpr std::size_t kMaxProbes = 16;
    // A pair found wanting (or found) is not watched again for this long.
    static constexpr double kRetrySeconds = 5.0;

    explicit SignalFinder(double sampleRate);
    ~SignalFinder();
    SignalFinder(const SignalFinder&) = delete;
    SignalFinder& operator=(const SignalFinder&) = delete;

    // Audio in; the signals confirmed in it out, each once.
    std::vector<FoundSignal> Process(const float* samples, std::size_t count);
    // The tones of signals already being read: no pair near them is watched.
    void SetTaken(std::vector<ModemTones> taken) { taken_ = std::move(taken); }

    // From the averaged spectrum: the signal on these tones against the noise in 3 kHz, and
    // whether it still stands over the floor.
    double SnrDb(const ModemTones& tones) const;
    bool Present(const ModemTones& tones) const;
    double Seconds() const { return seconds_; }
    std::size_t Probes() const { return probes_.size(); }

private:
    void Follow(const std::vector<float>& row);
    void Judge(std::vector<FoundSignal>& found);
    void StartProbes();
    double PeakPower(double hz) const;
    bool Near(double lowHz, double highHz) const;

    double sampleRate_;
    TuningSpectrum spectrum_;
    std::vector<double> average_;  // linear power per bin
    bool primed_ = false;
    std::size_t rows_ = 0;
    double floor_ = 0;
    double seconds_ = 0;
    std::vector<std::unique_ptr<KeyingProbe>> probes_;
    struct Tried {
        double LowHz, HighHz, Until;
    };
    std::vector<Tried> tried_;
    std::vector<ModemTones> taken_;
    std::vector<double> scratch_;
};

// "auto" shift and rate for the main receiver: the finder run on the band, and the signal
// it finds under the markers (its mark within kNearHz of the set mark, or its middle within
// kNearHz of theirs: a mark put on a station whose shift is not the one set).
class MarkerSignal {
public:
    static constexpr double kNearHz = 60.0;
    explicit MarkerSignal(double sampleRate) : finder_(sampleRate) {}
    // The signal under these markers, once found; nothing more while the markers stay on it.
    std::optional<FoundSignal> Process(const float* samples, std::size_t count, const ModemTones& markers);

private:
    SignalFinder finder_;
    std::optional<FoundSignal> last_;
};

} // namespace zorvek
