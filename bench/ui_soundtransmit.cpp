// The sound-card transmitter on the air: a PulseAudio server started here (null sink "tu"),
// the port (PulseSoundDevice + SoundPortDriver, the window's own pair) writing on it a byte
// at a time as the writer thread does, and a recorder on the sink's monitor: what a radio's
// audio input would get.
//
// BM_BackToBack/<rate>/<stop half-bits>: a paste of ZORVEK_TX_CHARS (200) characters, keyed,
// after PTTOnDelay (200 ms). charsPerSecond against lineRate (ratio, the goal >= 0.99), the
// spread of the character start times (spreadMs: widest less narrowest spacing, the goal
// under 1 ms), and whether our demodulator (on the set tones, and with its AFC:
// ourExactWithAfc) and minimodem read the recording exactly (ourExact, minimodemExact: 1 or 0). From the same recording, the splatter 300 / 500 / 1000 Hz
// outside the tones against the tone, in a 40 ms window on the carrier's rise and on its fall
// (splatterDown300 ... splatterUp1000, dB; the goal at 300 Hz: -50 or below; for scale, the
// same measure on a switched carrier, referenceStep300, and on our ramp without a server,
// referenceRamp300), and the longest silence between them (longestDropoutMs: 0 when nothing
// drops out). Each rig first sends one short transmission: a null sink just started reports
// less latency than it has.
//
// BM_UnderLoad: ZORVEK_TX_LOAD_SECONDS (60) of continuous sending with two CPU-bound processes
// beside it: gaps of silence in the recording (gapsPerMinute, the goal 0), underruns the port
// counted (underruns), and characters our demodulator read wrong (badChars).
//
// BM_KeyingEdges: ten keyed transmissions of two characters. pttToMarkMs: from the port being
// told the transmitter keys (SetCarrier(true), right after the keying command) to the carrier's
// first sound at the sink (the goal within 5 ms); lastAudioToPttDropMs: from the carrier's last
// sound to the moment the port lets the transmitter drop (OutputInFlight false after the
// release; positive: the audio ended first). Both median; rigctld's own round trip is not in
// them. Keystroke to first start bit in CONT is BM_KeystrokeToJack/1 in bench_ui_soundport.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "codes/baudotdecoder.h"
#include "codes/baudotencoder.h"
#include "modem/audiofile.h"
#include "modem/fskdemodulator.h"
#include "modem/fskmodulator.h"
#include "soundport/soundportdriver.h"
#include "support/childprocess.h"
#include "support/cpuclock.h"
#include "support/pulserecorder.h"
#include "support/pulseserver.h"
#include "support/rttytiming.h"
#include "ui/audio/pulsesounddevice.h"

namespace {

using namespace zorvek;
using namespace std::chrono;
using testkit::FindProgram;
using testkit::PulseRecorder;
using Clock = steady_clock;

const ModemTones kTones{2125, 170, false};

double Median(std::vector<double> v)
{
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::size_t CharsFromEnvironment()
{
    const char* text = std::getenv("ZORVEK_TX_CHARS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? static_cast<std::size_t>(n) : 200;
}

// A pasted text, as codes: letters, figures and spaces, LTRS first.
std::string PasteCodes(std::size_t count)
{
    BaudotEncoder encoder;
    std::string text;
    while (text.size() < count) text += "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789 RYRY ";
    std::string codes = "\x1f" + encoder.EncodeTransmitText(text);
    codes.resize(count);
    return codes;
}

// The server, the recorder and the port, or a reason why not.
struct Rig {
    std::unique_ptr<testkit::PulseServer> Server;
    std::unique_ptr<PulseRecorder> Recorder;
    PulseSoundDevice Pulse;
    std::unique_ptr<SoundPortDriver> Port;
    std::string Why;

    explicit Rig(const LineSettings& line)
    {
        if (FindProgram("pulseaudio").empty()) {
            Why = "pulseaudio is not installed";
            return;
        }
        Server = std::make_unique<testkit::PulseServer>(std::vector<std::string>{"tu"});
        if (!Server->Ready()) {
            Why = Server->Why();
            return;
        }
        Recorder = std::make_unique<PulseRecorder>("tu.monitor");
        for (int i = 0; i < 500 && Recorder->Count() < PulseRecorder::kRate / 2; ++i)
            std::this_thread::sleep_for(milliseconds(10));
        AudioSettings audio;
        audio.Squelch = 0;
        Port = std::make_unique<SoundPortDriver>(Pulse, audio);
        if (Port->Open("audio:tu.monitor,tu") != 0 || Port->SetSettings(line) != 0) {
            Why = "the port did not open: " + Port->OpenProblem() + Port->Refusal();
            return;
        }
        // A null sink just started plays its first second or so late, and reports less
        // latency than it has: one transmission before anything is measured.
        std::this_thread::sleep_for(seconds(1));
        SendKeyed("\x1f");
        std::this_thread::sleep_for(milliseconds(500));
    }
    bool Ready() const { return Why.empty(); }
    void AwaitOutput()
    {
        for (int i = 0; i < 10000 && Port->OutputInFlight(); ++i) std::this_thread::sleep_for(milliseconds(1));
    }
    // Keyed, PTTOnDelay, the codes a byte at a time, PTTOffDelay, released.
    void SendKeyed(const std::string& codes, Clock::time_point* keyed = nullptr, Clock::time_point* dropped = nullptr)
    {
        if (keyed) *keyed = Clock::now();
        Port->SetCarrier(true);
        std::this_thread::sleep_for(milliseconds(200));
        for (const char c : codes) Port->Write(&c, 1);
        AwaitOutput();
        std::this_thread::sleep_for(milliseconds(100));
        Port->SetCarrier(false);
        AwaitOutput();
        if (dropped) *dropped = Clock::now();
    }
    std::vector<float> Recorded(Clock::time_point& first)
    {
        std::this_thread::sleep_for(milliseconds(300));
        return Recorder->Samples(first);
    }
};

LineSettings Line(int rate, int stopHalfBits)
{
    LineSettings s;
    s.BaudRate = static_cast<std::uint32_t>(rate);
    s.ByteSize = 5;
    s.StopBits = stopHalfBits == 2 ? LineStopBits::One : stopHalfBits == 3 ? LineStopBits::OneAndHalf : LineStopBits::Two;
    return s;
}

std::string OurDecode(const std::vector<float>& audio, const ModemFraming& framing, bool afc = false)
{
    DemodulatorOptions clean;
    clean.Squelch = 0;
    clean.Afc = afc;
    FskDemodulator demodulator(PulseRecorder::kRate, kTones, framing, clean);
    std::string got;
    demodulator.Process(audio.data(), audio.size(), got);
    demodulator.Flush(got);
    return got;
}

// minimodem's reading of the recording (it prints text).
std::string MinimodemText(const std::vector<float>& audio, const ModemFraming& framing, const std::string& dir)
{
    const std::string program = FindProgram("minimodem");
    if (program.empty()) return "(minimodem is not installed)";
    const std::string wav = dir + "/sent.wav";
    WriteAudioFile(wav, AudioRecording{PulseRecorder::kRate, audio});
    std::string out;
    testkit::RunProgram({program, "--rx", "-q", "-f", wav, "-M", "2125", "-S", "2295", "--baudot", "--stopbits",
                         std::to_string(framing.StopHalfBits / 2.0), std::to_string(framing.Baud)},
                        &out);
    return out;
}

// The carrier's first and last sound.
void Edges(const std::vector<float>& audio, std::size_t from, std::size_t& on, std::size_t& off)
{
    on = from;
    while (on < audio.size() && std::abs(audio[on]) < 0.01f) ++on;
    off = audio.size();
    while (off > on && std::abs(audio[off - 1]) < 0.01f) --off;
}

// The same measure on the modulator's own audio, without a server: a carrier switched on and
// off as a step, and the same carrier on its ramps.
double ReferenceSplatter(bool ramp, bool down, double offset)
{
    const double rate = PulseRecorder::kRate;
    FskModulator m(rate, kTones, ModemFraming::Baudot(), 0.5f);
    std::vector<float> audio(static_cast<std::size_t>(rate), 0.0f);
    const std::size_t on = audio.size() / 4, off = audio.size() * 3 / 4;
    if (ramp) {
        m.Silence();
        m.Render(audio.data(), on);
        std::fill_n(audio.begin(), on, 0.0f);
        m.KeyDown();
        m.Render(audio.data() + on, off - on);
        m.KeyUp();
        m.Render(audio.data() + off, audio.size() - off);
    } else {
        m.Render(audio.data(), audio.size());
        std::fill_n(audio.begin(), on, 0.0f);
        std::fill(audio.begin() + static_cast<long>(off), audio.end(), 0.0f);
    }
    return testkit::SplatterDb(audio, rate, kTones, down ? on : off, static_cast<std::size_t>(0.040 * rate), offset);
}

// Runs of silence (below 1 % for 2 ms or more) between `from` and `to`, and the longest.
std::size_t Gaps(const std::vector<float>& audio, std::size_t from, std::size_t to, double& longestMs)
{
    const auto twoMs = static_cast<std::size_t>(PulseRecorder::kRate / 500);
    std::size_t gaps = 0, run = 0, longest = 0;
    for (std::size_t i = from; i < to; ++i) {
        run = std::abs(audio[i]) < 0.01f ? run + 1 : 0;
        if (run == twoMs) ++gaps;
        if (run == twoMs && std::getenv("ZORVEK_BENCH_DETAIL"))
            std::fprintf(stderr, "gap at %.1f ms from the start\n", static_cast<double>(i - from) * 1000 / PulseRecorder::kRate);
        longest = std::max(longest, run);
    }
    longestMs = longest >= twoMs ? static_cast<double>(longest) * 1000 / PulseRecorder::kRate : 0.0;
    return gaps;
}

void BM_BackToBack(benchmark::State& state)
{
    const int rate = static_cast<int>(state.range(0));
    const int stopHalfBits = static_cast<int>(state.range(1));
    const LineSettings line = Line(rate, stopHalfBits);
    const ModemFraming framing = ModemFraming::FromLine(line);
    const std::string codes = PasteCodes(CharsFromEnvironment());
    for (auto _ : state) {
        Rig rig(line);
        if (!rig.Ready()) {
            state.SkipWithError(rig.Why.c_str());
            return;
        }
        const std::size_t from = rig.Recorder->Count();
        rig.SendKeyed(codes);
        Clock::time_point first;
        const std::vector<float> audio = rig.Recorded(first);
        std::size_t on = 0, off = 0;
        Edges(audio, from, on, off);
        if (std::getenv("ZORVEK_BENCH_DETAIL")) {
            std::fprintf(stderr, "rise:");
            for (std::size_t i = on - std::min<std::size_t>(on, 12); i < on + 84 && i < audio.size(); ++i) std::fprintf(stderr, " %.3f", audio[i]);
            std::fprintf(stderr, "\nfall:");
            for (std::size_t i = off - std::min<std::size_t>(off, 84); i < off + 12 && i < audio.size(); ++i) std::fprintf(stderr, " %.3f", audio[i]);
            std::fprintf(stderr, "\n");
        }
        const std::vector<double> starts = testkit::StartBits(audio, PulseRecorder::kRate, kTones, framing, on);
        const double lineRate = framing.Baud / framing.BitsPerCharacter();
        double spread = NAN, perSecond = NAN;
        if (starts.size() >= 2) {
            double lo = 1e9, hi = 0;
            for (std::size_t i = 1; i < starts.size(); ++i) {
                lo = std::min(lo, starts[i] - starts[i - 1]);
                hi = std::max(hi, starts[i] - starts[i - 1]);
            }
            spread = (hi - lo) * 1000 / PulseRecorder::kRate;
            perSecond = static_cast<double>(starts.size() - 1) * PulseRecorder::kRate / (starts.back() - starts.front());
        }
        double longest = 0;
        Gaps(audio, on, off, longest);
        const auto window = static_cast<std::size_t>(0.040 * PulseRecorder::kRate);
        const std::vector<float> slice(audio.begin() + static_cast<long>(from), audio.end());
        state.counters["chars"] = static_cast<double>(codes.size());
        state.counters["startBitsFound"] = static_cast<double>(starts.size());
        state.counters["charsPerSecond"] = perSecond;
        state.counters["lineRate"] = lineRate;
        state.counters["ratio"] = perSecond / lineRate;
        state.counters["spreadMs"] = spread;
        state.counters["ourExact"] = OurDecode(slice, framing) == codes ? 1 : 0;
        // With the AFC on: a clean tone after digital silence misleads it (a receiver matter).
        state.counters["ourExactWithAfc"] = OurDecode(slice, framing, true) == codes ? 1 : 0;
        // minimodem prints text; the codes sent, as text, are what it should print.
        const std::string heard = MinimodemText(slice, framing, rig.Server->Dir().path().string());
        const std::string sent = BaudotDecoder().DecodeReceivedText(codes, {true, false});
        state.counters["minimodemExact"] = heard == sent ? 1 : 0;
        state.counters["longestDropoutMs"] = longest;
        for (const double offset : {300.0, 500.0, 1000.0}) {
            const std::string hz = std::to_string(static_cast<int>(offset));
            state.counters["splatterDown" + hz] = testkit::SplatterDb(audio, PulseRecorder::kRate, kTones, on, window, offset);
            state.counters["splatterUp" + hz] = testkit::SplatterDb(audio, PulseRecorder::kRate, kTones, off, window, offset);
        }
        // The measure's own scale: a step, and our ramp without the server.
        state.counters["referenceStep300"] = ReferenceSplatter(false, true, 300);
        state.counters["referenceRamp300"] = ReferenceSplatter(true, true, 300);
        state.counters["underruns"] = static_cast<double>(rig.Port->OutputUnderruns());
    }
}
BENCHMARK(BM_BackToBack)
    ->ArgNames({"rate", "stopHalfBits"})
    ->Args({45, 3})
    ->Args({50, 3})
    ->Args({75, 3})
    ->Args({100, 3})
    ->Args({45, 2})
    ->Args({45, 4})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_UnderLoad(benchmark::State& state)
{
    const double seconds = benchkit::SecondsFromEnvironment("ZORVEK_TX_LOAD_SECONDS", 60);
    const LineSettings line = Line(45, 3);
    const ModemFraming framing = ModemFraming::FromLine(line);
    const double lineRate = framing.Baud / framing.BitsPerCharacter();
    const std::string codes = PasteCodes(static_cast<std::size_t>(seconds * lineRate));
    for (auto _ : state) {
        Rig rig(line);
        if (!rig.Ready()) {
            state.SkipWithError(rig.Why.c_str());
            return;
        }
        const std::string sha = FindProgram("sha256sum");
        std::vector<std::unique_ptr<testkit::ChildProcess>> burners;
        for (int i = 0; i < 2 && !sha.empty(); ++i) {
            burners.push_back(std::make_unique<testkit::ChildProcess>());
            burners.back()->Start({sha, "/dev/zero"});
        }
        const std::size_t from = rig.Recorder->Count();
        rig.SendKeyed(codes);
        for (auto& b : burners) b->Kill();
        Clock::time_point first;
        const std::vector<float> audio = rig.Recorded(first);
        std::size_t on = 0, off = 0;
        Edges(audio, from, on, off);
        double longest = 0;
        const std::size_t gaps = Gaps(audio, on, off, longest);
        const std::vector<float> slice(audio.begin() + static_cast<long>(from), audio.end());
        const std::string got = OurDecode(slice, framing);
        std::size_t bad = got.size() > codes.size() ? got.size() - codes.size() : codes.size() - got.size();
        for (std::size_t i = 0; i < std::min(got.size(), codes.size()); ++i) bad += got[i] != codes[i] ? 1 : 0;
        state.counters["burners"] = static_cast<double>(burners.size());
        state.counters["seconds"] = static_cast<double>(off - on) / PulseRecorder::kRate;
        state.counters["gaps"] = static_cast<double>(gaps);
        state.counters["gapsPerMinute"] = static_cast<double>(gaps) * 60.0 * PulseRecorder::kRate / static_cast<double>(off - on);
        state.counters["longestGapMs"] = longest;
        state.counters["underruns"] = static_cast<double>(rig.Port->OutputUnderruns());
        state.counters["badChars"] = static_cast<double>(bad);
    }
}
BENCHMARK(BM_UnderLoad)->Iterations(1)->Unit(benchmark::kSecond);

void BM_KeyingEdges(benchmark::State& state)
{
    const LineSettings line = Line(45, 3);
    std::vector<double> toMark, beforeDrop;
    for (auto _ : state) {
        Rig rig(line);
        if (!rig.Ready()) {
            state.SkipWithError(rig.Why.c_str());
            return;
        }
        std::vector<std::pair<Clock::time_point, Clock::time_point>> keyings;
        for (int i = 0; i < 10; ++i) {
            Clock::time_point keyed, dropped;
            rig.SendKeyed("\x1f\x1f", &keyed, &dropped);
            keyings.push_back({keyed, dropped});
            std::this_thread::sleep_for(milliseconds(400));
        }
        Clock::time_point first;
        const std::vector<float> audio = rig.Recorded(first);
        auto index = [&](Clock::time_point t) {
            return static_cast<std::size_t>(std::max(0.0, duration<double>(t - first).count() * PulseRecorder::kRate));
        };
        auto at = [&](double i) { return first + duration_cast<Clock::duration>(duration<double>(i / PulseRecorder::kRate)); };
        for (const auto& [keyed, dropped] : keyings) {
            // The carrier of this keying: from a little before the keying to a little after the drop.
            const std::size_t from = index(keyed - milliseconds(50));
            const std::size_t to = std::min(audio.size(), index(dropped + milliseconds(150)));
            std::size_t on = from;
            while (on < to && std::abs(audio[on]) < 0.01f) ++on;
            std::size_t off = to;
            while (off > on && std::abs(audio[off - 1]) < 0.01f) --off;
            if (on >= off) continue;
            if (std::getenv("ZORVEK_BENCH_DETAIL"))
                std::fprintf(stderr, "keyed %.1f ms: sound %.1f .. %.1f ms, dropped %.1f ms\n",
                             duration<double>(keyed - first).count() * 1000, static_cast<double>(on) / 12.0,
                             static_cast<double>(off) / 12.0, duration<double>(dropped - first).count() * 1000);
            toMark.push_back(duration<double>(at(static_cast<double>(on)) - keyed).count() * 1000);
            beforeDrop.push_back(duration<double>(dropped - at(static_cast<double>(off))).count() * 1000);
        }
    }
    state.counters["keyings"] = static_cast<double>(toMark.size());
    state.counters["pttToMarkMs"] = Median(toMark);
    state.counters["worstPttToMarkMs"] = toMark.empty() ? NAN : *std::max_element(toMark.begin(), toMark.end());
    state.counters["lastAudioToPttDropMs"] = Median(beforeDrop);
    state.counters["worstLastAudioToPttDropMs"] =
        beforeDrop.empty() ? NAN : *std::min_element(beforeDrop.begin(), beforeDrop.end());
}
BENCHMARK(BM_KeyingEdges)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
