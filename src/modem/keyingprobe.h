#pragma once
// Whether two tones are one FSK signal, keyed in turn, and at what rate; and which of the
// two is the mark. A spectrum shows where tones stand but not how they are keyed: two
// neighbours' tones, a carrier and the harmonics of speech all look like two peaks. Their
// keying tells them apart: the tones of one sender are never on together nor off together,
// and the runs between its changes are whole bits (and, with 1.5 stop bits, the mark runs
// that hold a stop end on a half bit). The runs also give the rate: only the right bit time
// fits them all with runs of one bit among them.

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorvek {

// The teleprinter rates the probe chooses from.
inline constexpr std::array<double, 5> kProbeRates{45.45, 50.0, 56.88, 75.0, 100.0};

struct RateFit {
    double Baud = 0;      // 0: no rate fits
    double Score = -1;    // the best rate's score, higher is better
};

// The rate among kProbeRates that best explains these run lengths (seconds): runs of one bit
// among them, none shorter, and every run a whole or half number of bits.
RateFit FitRate(const std::vector<double>& runs, double maxBaud = 100.0);

class KeyingProbe {
public:
    struct Verdict {
        bool Keyed = false;       // one FSK signal on the two tones
        bool Rejected = false;    // watched long enough: it is not
        double Baud = 0;
        bool LowIsMark = true;    // the lower tone carries the mark
    };

    // Watched for at least kMinSeconds and kMinRuns changes before a yes; a no at kMaxSeconds.
    static constexpr double kMinSeconds = 1.2;
    static constexpr std::size_t kMinRuns = 24;
    static constexpr double kMaxSeconds = 2.5;

    // A slow probe looks through longer windows: a neighbour close by leaks in less, and
    // only rates up to 56.88 Bd keep their bits through them.
    KeyingProbe(double sampleRate, double lowHz, double highHz, bool slow = false);

    void Process(const float* samples, std::size_t count);
    // The judgement on what has been seen so far.
    Verdict Judge() const;
    double LowHz() const { return lowHz_; }
    double HighHz() const { return highHz_; }
    double Seconds() const { return static_cast<double>(steps_) / 1000.0; }

private:
    void Step();

    double lowHz_, highHz_;
    double maxBaud_;
    std::size_t decimation_;  // samples per step (about a millisecond)
    std::size_t window_;      // the tones' integration window in samples
    std::complex<double> rotLow_, rotHigh_, oscLow_{1, 0}, oscHigh_{1, 0};
    std::vector<std::complex<float>> ringLow_, ringHigh_;
    std::complex<double> sumLow_, sumHigh_;
    std::size_t at_ = 0;
    std::size_t window2_;  // the second window, over the first one's sums
    std::vector<std::complex<double>> ring2Low_, ring2High_;
    std::complex<double> sum2Low_, sum2High_;
    std::size_t at2_ = 0;
    std::size_t sinceStep_ = 0;
    std::uint64_t samples_ = 0;

    // Per step (ms): the level of the two tones, the state and its runs.
    std::uint64_t steps_ = 0;
    double level_ = 0;   // both tones' power, followed over about 0.2 s
    int state_ = 0;      // +1 the low tone, -1 the high tone, 0 not yet known
    std::uint64_t stateSince_ = 0;
    bool wholeRun_ = false;
    int pending_ = 0;  // the side the state may change to
    std::uint64_t pendingSince_ = 0;
    std::vector<double> runs_;          // seconds, every run
    std::vector<int> runTones_;         // +1 or -1 for each run
    double onLow_ = 0, offLow_ = 0, onHigh_ = 0, offHigh_ = 0;  // each tone's power, by state
    std::uint64_t lowSteps_ = 0, highSteps_ = 0;
    std::vector<std::array<float, 2>> powers_;  // each step's two powers, for together/apart
};

} // namespace zorvek
