#pragma once
// A sound-card port's tuning feed without a sound card: the test queues spectrum rows and
// sets what the modem would report; the tones the display sets are recorded.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "modem/tuningfeed.h"
#include "modem/tuningspectrum.h"

namespace zorvek::testkit {

// One spectrum row: noise around floorDb with a few dB of spread, and each tone (Hz)
// aboveDb over it, spread over its neighbouring bins as a real window spreads a tone.
inline std::vector<float> NoiseRow(std::mt19937& random, double floorDb, std::initializer_list<double> tonesHz = {},
                                   double aboveDb = 25.0)
{
    std::normal_distribution<float> spread(0.0f, 2.5f);
    std::vector<float> row(TuningSpectrum::kBins);
    for (float& v : row) v = static_cast<float>(floorDb) + spread(random);
    for (double hz : tonesHz) {
        const double at = hz / TuningSpectrum::kBinHz;
        for (long b = std::lround(at) - 2; b <= std::lround(at) + 2; ++b) {
            if (b < 0 || b >= static_cast<long>(row.size())) continue;
            const double off = static_cast<double>(b) - at;
            const double db = floorDb + aboveDb - 12.0 * off * off;
            float& v = row[static_cast<std::size_t>(b)];
            v = std::max(v, static_cast<float>(db));
        }
    }
    return row;
}

class FakeTuningFeed : public TuningFeed {
public:
    void Push(std::vector<float> row)
    {
        std::lock_guard lock(mutex_);
        rows_.push_back(std::move(row));
    }
    std::vector<std::vector<float>> TakeSpectrumRows() override
    {
        std::lock_guard lock(mutex_);
        ++Takes;
        return std::exchange(rows_, {});
    }
    ModemTones Tones() const override { return CurrentTones; }
    void SetTones(const ModemTones& t) override
    {
        CurrentTones = t;
        Set.push_back(t);
    }
    double AfcOffsetHz() const override { return AfcHz; }
    double SignalQuality() const override { return Quality; }
    bool SquelchOpen() const override { return SquelchIsOpen; }
    std::vector<ScopePoint> TakeScopePoints() override
    {
        std::lock_guard lock(mutex_);
        return std::exchange(scope_, {});
    }
    void PushScope(const std::vector<ScopePoint>& points)
    {
        std::lock_guard lock(mutex_);
        scope_.insert(scope_.end(), points.begin(), points.end());
    }
    void SetBrowsing(bool on) override { Browsing = on; }
    // The browser's news the test queued, handed over once (the signals stay listed).
    BrowserUpdate TakeBrowserUpdate() override
    {
        BrowserUpdate u;
        u.Signals = Browsed.Signals;
        u.Codes = std::exchange(Browsed.Codes, {});
        return u;
    }
    void SetReceiveBaud(double baud) override { ReceiveBauds.push_back(baud); }

    ModemTones CurrentTones;
    std::vector<ModemTones> Set;  // every SetTones, in order
    double AfcHz = 0.0;
    double Quality = 1.0;
    bool SquelchIsOpen = false;
    int Takes = 0;
    bool Browsing = false;
    BrowserUpdate Browsed;
    std::vector<double> ReceiveBauds;  // every SetReceiveBaud, in order

private:
    std::mutex mutex_;
    std::vector<std::vector<float>> rows_;
    std::vector<ScopePoint> scope_;
};

} // namespace zorvek::testkit
