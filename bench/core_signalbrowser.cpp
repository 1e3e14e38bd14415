// The signal browser on a crowded band it generates: eight RTTY stations between 400 and
// 2800 Hz at 0 to +20 dB SNR (in 3 kHz, white noise), 45.45, 50 and 75 Bd, shifts 170,
// 425 and 850 Hz, starting at different times. Printed, each against its goal:
//  - how long after its start each station is listed with the right shift and rate (<= 3 s);
//  - the CER of each station's text from the browser against a single demodulator put on
//    its tones by hand, over the same audio (<= 1.5 times);
//  - the CPU time of the whole browser (finder and decoders) at 8 kHz, as a share of one
//    core (<= 10 %);
//  - what is listed after 2 minutes of noise alone (nothing).
//
// Argument: the seconds of traffic (default 60).

#include "codes/baudotdecoder.h"
#include "codes/baudotencoder.h"
#include "modem/fskdemodulator.h"
#include "modem/fskmodulator.h"
#include "modem/signalbrowser.h"
#include "support/charerrors.h"
#include "support/cpuclock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace zorvek;
using zorvek::bench::Codes;
using zorvek::bench::Cer;
using zorvek::bench::EditDistance;

constexpr double kRate = 8000;
constexpr double kNoiseIn3k = 0.001;
constexpr double kLeadIn = 0.2;

struct Station {
    ModemTones Tones;
    double Baud;
    double SnrDb;
    double Start;
};

// Sixteen tones in 2.5 kHz: no two stations' tones less than 95 Hz apart, the wide
// stations' tones interleaved with the others', as on a busy contest band.
const std::vector<Station> kStations{
    {{400, 170, false}, 45.45, 0, 0.5},   {{1150, 850, false}, 75, 10, 4.0},
    {{900, 850, false}, 45.45, 12, 6.0},  {{1300, 170, false}, 50, 15, 1.0},
    {{730, 425, true}, 75, 8, 5.0},       {{2100, 170, false}, 45.45, 3, 2.0},
    {{2480, 170, false}, 75, 20, 3.0},    {{2800, 425, true}, 50, 5, 1.5},
};

std::string Traffic(std::mt19937& random, std::size_t size)
{
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", figures = "0123456789";
    std::string text;
    while (text.size() < size) {
        switch (random() % 4) {
        case 0: text += "CQ TEST DE "; break;
        case 1: text += std::string(1, letters[random() % 26]) + figures[random() % 10] + letters[random() % 26] +
                        letters[random() % 26] + " "; break;
        case 2: text += "599 " + std::to_string(100 + random() % 900) + " "; break;
        default: text += "TU "; break;
        }
    }
    text.resize(size);
    return text;
}

std::string TextOf(const std::string& codes)
{
    BaudotDecoder decoder;
    return decoder.DecodeReceivedText(codes, DecodeOptions{true, false});
}

struct Band {
    std::vector<float> Audio;
    std::vector<std::string> Sent;  // each station's text as far as it got
};

Band MakeBand(double seconds, unsigned seed)
{
    Band band;
    const auto total = static_cast<std::size_t>(seconds * kRate);
    band.Audio.assign(total, 0.0f);
    std::mt19937 random(seed);
    for (const Station& s : kStations) {
        const auto level = static_cast<float>(std::sqrt(2 * kNoiseIn3k * std::pow(10.0, s.SnrDb / 10)));
        FskModulator modulator(kRate, s.Tones, ModemFraming::Baudot(s.Baud), level);
        const auto from = static_cast<std::size_t>(s.Start * kRate);
        std::vector<float> signal(total - from);
        const auto leadIn = static_cast<std::size_t>(kLeadIn * kRate);
        modulator.Render(signal.data(), leadIn);
        // As much text as fits, ending a second before the audio does.
        const auto characters = static_cast<std::size_t>((seconds - s.Start - kLeadIn - 1) * s.Baud / 7.5);
        std::string text = Traffic(random, characters);
        while (Codes(text).size() > characters) text.pop_back();
        modulator.Queue(Codes(text));
        modulator.Render(signal.data() + leadIn, signal.size() - leadIn);
        for (std::size_t i = 0; i < signal.size(); ++i) band.Audio[from + i] += signal[i];
        band.Sent.push_back(text);
    }
    std::normal_distribution<float> gauss(0.0f, static_cast<float>(std::sqrt(kNoiseIn3k * (kRate / 2) / 3000)));
    for (float& x : band.Audio) x += gauss(random);
    return band;
}

struct Browsed {
    std::map<int, BrowsedSignal> Found;
    std::map<int, std::string> Codes;
    std::vector<BrowsedSignal> AtEnd;
    double CpuSeconds = 0;
};

// In 20 ms blocks, as the sound card delivers them; the CPU time is the browser's alone.
Browsed Browse(const std::vector<float>& audio)
{
    Browsed b;
    SignalBrowser browser(kRate);
    constexpr std::size_t kBlock = 160;
    const double before = benchkit::CpuSeconds(RUSAGE_THREAD);
    for (std::size_t at = 0; at < audio.size(); at += kBlock) {
        browser.Process(audio.data() + at, std::min(kBlock, audio.size() - at));
        for (const auto& s : browser.Signals()) b.Found.try_emplace(s.Id, s);
        for (auto& [id, codes] : browser.TakeCodes()) b.Codes[id] += codes;
    }
    browser.Flush();
    for (auto& [id, codes] : browser.TakeCodes()) b.Codes[id] += codes;
    b.CpuSeconds = benchkit::CpuSeconds(RUSAGE_THREAD) - before;
    b.AtEnd = browser.Signals();
    return b;
}

std::string ByHand(const std::vector<float>& audio, const Station& s)
{
    FskDemodulator demodulator(kRate, s.Tones, ModemFraming::Baudot(s.Baud));
    std::string codes;
    demodulator.Process(audio.data(), audio.size(), codes);
    demodulator.Flush(codes);
    return TextOf(codes);
}

void CrowdedBand(double seconds)
{
    const Band band = MakeBand(seconds, 2026);
    const Browsed b = Browse(band.Audio);
    std::printf("Eight stations, %.0f s of audio at 8 kHz, white noise; SNR in 3 kHz\n", seconds);
    std::printf("%-28s %6s | %-34s %8s | %8s %8s %6s\n", "station", "SNR", "listed as (first time)", "after",
                "CER brw", "by hand", "goal");
    int foundInTime = 0, cerMet = 0;
    for (std::size_t k = 0; k < kStations.size(); ++k) {
        const Station& s = kStations[k];
        char name[64];
        std::snprintf(name, sizeof name, "%4.0f Hz %3.0f Hz%s %5.2f Bd", s.Tones.MarkHz, s.Tones.ShiftHz,
                      s.Tones.Reverse ? "r" : " ", s.Baud);
        // The browser's signal on this station: the first listed within 20 Hz of its mark.
        const BrowsedSignal* match = nullptr;
        for (const auto& [id, f] : b.Found)
            if (std::fabs(f.Tones.MarkHz - s.Tones.MarkHz) <= 20 && !match) match = &f;
        const std::string hand = ByHand(band.Audio, s);
        const double handCer = Cer(band.Sent[k], hand);
        if (!match) {
            std::printf("%-28s %+5.0f  | %-34s %8s | %8s %7.2f%% %6s\n", name, s.SnrDb, "NOT listed", "", "",
                        handCer, "NOT met");
            continue;
        }
        const bool right = match->Tones.ShiftHz == s.Tones.ShiftHz && match->Baud == s.Baud &&
                           match->Tones.Reverse == s.Tones.Reverse;
        const double after = match->FoundSeconds - s.Start;
        char as[64];
        std::snprintf(as, sizeof as, "%4.0f Hz %3.0f Hz%s %5.2f Bd %s", match->Tones.MarkHz, match->Tones.ShiftHz,
                      match->Tones.Reverse ? "r" : " ", match->Baud, right ? "right" : "WRONG");
        const auto codes = b.Codes.find(match->Id);
        const double cer = Cer(band.Sent[k], TextOf(codes == b.Codes.end() ? std::string() : codes->second));
        // A by-hand CER of 0 leaves no ratio: the browser must then be within 0.1 %.
        const bool cerOk = cer <= std::max(1.5 * handCer, 0.1);
        const bool timeOk = right && after <= 3.0;
        foundInTime += timeOk;
        cerMet += cerOk;
        std::printf("%-28s %+5.0f  | %-34s %6.2f s | %7.2f%% %7.2f%% %s %s\n", name, s.SnrDb, as, after, cer, handCer,
                    timeOk ? "met" : "NOT met", cerOk ? "met" : "NOT met");
    }
    std::printf("listed at any time: %zu signals (%zu at the end)\n", b.Found.size(), b.AtEnd.size());
    std::printf("goal each found within 3 s with the right shift and rate: %d of %zu %s\n", foundInTime,
                kStations.size(), foundInTime == static_cast<int>(kStations.size()) ? "met" : "NOT met");
    std::printf("goal each CER at most 1.5 times the single decoder's: %d of %zu %s\n", cerMet, kStations.size(),
                cerMet == static_cast<int>(kStations.size()) ? "met" : "NOT met");
    const double share = 100.0 * b.CpuSeconds / seconds;
    std::printf("CPU of the whole browser at 8 kHz: %.2f %% of one core (%.2f s for %.0f s of audio) %s\n", share,
                b.CpuSeconds, seconds, share <= 10 ? "met" : "NOT met");
}

void NoiseAlone()
{
    const double seconds = 120;
    std::vector<float> noise(static_cast<std::size_t>(seconds * kRate));
    std::mt19937 random(99);
    std::normal_distribution<float> gauss(0.0f, static_cast<float>(std::sqrt(kNoiseIn3k * (kRate / 2) / 3000)));
    for (float& x : noise) x = gauss(random);
    const Browsed b = Browse(noise);
    std::size_t printed = 0;
    for (const auto& [id, codes] : b.Codes) printed += codes.size();
    std::printf("2 minutes of noise alone: %zu listed at any time, %zu at the end, %zu characters printed %s\n",
                b.Found.size(), b.AtEnd.size(), printed, b.Found.empty() && printed == 0 ? "met" : "NOT met");
    std::printf("  CPU on noise: %.2f %% of one core\n", 100.0 * b.CpuSeconds / seconds);
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 && argv[1][0] != '-' ? std::atof(argv[1]) : 60.0;
    CrowdedBand(std::max(seconds, 15.0));
    NoiseAlone();
    return 0;
}
