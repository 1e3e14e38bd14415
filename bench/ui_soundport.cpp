// The whole program's cost with a sound-card port open, beside the same window on the loop
// plug.
//
// BM_SoundCardPort: a PulseAudio server started here (null sink "rx"), the main window on
// COM1=audio:rx.monitor,rx with its tuning display shown, for ZORVEK_SOUNDPORT_SECONDS (10 by
// default) each: nothing received (idleCpu), then a minimodem transmission played into the
// sink the port listens to (receivingCpu, receivedChars: what reached the receive pane); then
// the same window on COM1=loop, idle (loopIdleCpu). Each figure is the process's share of one
// CPU; the goal for the sound-card port idle with the waterfall shown is at most 0.03.
//
// BM_KeystrokeToJack: the same server (null sink "tx"), the window on COM1=audio:,tx in CHAR
// mode, ASR, PTT=NONE; a key typed every 1.5 s while a recorder takes the sink's monitor (what
// the null sink plays, stamped by the recording's own latency); the pane is cleared after every
// second key, so half the keys key the transmitter from silence and half find it keyed. For a
// key from silence: when the start bit of its character sounds, less the key's time and
// PTTOnDelay (msBeyondPTTOnDelay, median and worst; the goal for the median is under 60 ms), and
// when the carrier came up after the key (carrierMs: the mark runs inside PTTOnDelay); for a
// key with the carrier up, when its start bit sounds (msWithCarrierUp).

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <QKeyEvent>

#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "support/cpuclock.h"
#include "support/childprocess.h"
#include "support/fakeplatform.h"
#include "support/pulseserver.h"
#include "ui/main/mainform.h"
#include "ui/transmit/transmitpane.h"
#include "ui/widgets/paneedit.h"

namespace {

using namespace zorvek;

using benchkit::CpuSeconds;

double Seconds() { return benchkit::SecondsFromEnvironment("ZORVEK_SOUNDPORT_SECONDS"); }

// The process's CPU share while the window's event loop runs for `seconds`.
double CpuShareFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    const double cpu0 = CpuSeconds();
    loop.exec();
    return (CpuSeconds() - cpu0) / seconds;
}

std::unique_ptr<TMainForm> OpenWindow(testkit::FakePlatform& platform, const QString& ini, const char* port,
                                     const char* settings = "[TX Control]\r\nComPort=1\r\nTXEnabled=OFF\r\n")
{
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(settings);
    f.write("[Settings]\r\nCode=BAUDOT\r\nRate=45\r\n[Keying]\r\nPTT=NONE\r\n"
            "[Audio]\r\nTuningDisplay=ON\r\nMarkTone=1275\r\nShift=850\r\n[Ports]\r\nCOM1=");
    f.write(port);
    f.write("\r\n");
    f.close();
    auto form = std::make_unique<TMainForm>(platform, ini);
    form->RunStartUp();
    form->resize(800, 560);
    form->show();
    QCoreApplication::processEvents();
    return form;
}

void BM_SoundCardPort(benchmark::State& state)
{
    using testkit::FindProgram;
    for (const char* p : {"pulseaudio", "paplay", "minimodem"}) {
        if (FindProgram(p).empty()) {
            state.SkipWithError((std::string(p) + " is not installed").c_str());
            return;
        }
    }
    testkit::PulseServer server({"rx"});
    if (!server.Ready()) {
        state.SkipWithError(server.Why().c_str());
        return;
    }
    const double seconds = Seconds();
    // Enough text for the whole receiving run at 45 Bd (about six characters a second).
    const std::string text = server.Dir().File("text"), wav = server.Dir().File("rtty.wav");
    {
        std::ofstream out(text, std::ios::binary);
        for (int i = 0; i * 40 < seconds * 7 + 40; ++i) out << "CQ CQ DE W1AW W1AW PSE K RYRYRYRYRYRY\r\n";
    }
    if (testkit::RunProgram({FindProgram("minimodem"), "--tx", "-R", "48000", "-M", "2125", "-S", "2295", "-f", wav,
                             "rtty"},
                            nullptr, text) != 0) {
        state.SkipWithError("minimodem could not make the recording");
        return;
    }

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zorvek.ini"));
    testkit::FakePlatform platform;
    double idle = 0, receiving = 0, loopIdle = 0;
    std::size_t received = 0;
    for (auto _ : state) {
        {
            auto form = OpenWindow(platform, ini, "audio:rx.monitor,rx");
            idle = CpuShareFor(seconds);
            testkit::ChildProcess player;
            player.Start({FindProgram("paplay"), "--device=rx", wav});
            receiving = CpuShareFor(seconds);
            player.Kill();
            if (auto* memo = form->findChild<TPaneEdit*>(QStringLiteral("ReceiveMemo")))
                received = static_cast<std::size_t>(memo->toPlainText().size());
        }
        auto form = OpenWindow(platform, ini, "loop");
        loopIdle = CpuShareFor(seconds);
    }
    state.counters["idleCpu"] = idle;
    state.counters["receivingCpu"] = receiving;
    state.counters["loopIdleCpu"] = loopIdle;
    state.counters["receivedChars"] = static_cast<double>(received);
}
BENCHMARK(BM_SoundCardPort)->Iterations(1)->Unit(benchmark::kSecond);

using Clock = std::chrono::steady_clock;

// Records a source at the modem's rate and knows when each sample was taken: the time a read
// returns, less the recording's latency, less the samples after it in the block.
class Recorder {
public:
    static constexpr double kRate = 12000;
    explicit Recorder(const char* source)
    {
        pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(kRate), 1};
        pa_buffer_attr attr{};
        attr.maxlength = attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = kFragment * sizeof(float);
        int error = 0;
        stream_ = pa_simple_new(nullptr, "bench", PA_STREAM_RECORD, source, "monitor", &spec, nullptr, &attr, &error);
        if (stream_) thread_ = std::thread([this] { Run(); });
    }
    ~Recorder()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (stream_) pa_simple_free(stream_);
    }
    bool Ready() const { return stream_ != nullptr; }
    // The samples so far and the time of the first one (they follow at kRate).
    std::vector<float> Samples(Clock::time_point& first)
    {
        std::lock_guard lock(mutex_);
        // The median of what each block tells: a late wake-up of this thread only delays one.
        std::vector<double> f = firsts_;
        std::sort(f.begin(), f.end());
        const double at = f.empty() ? 0.0 : f[f.size() / 2];
        first = Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at)));
        return samples_;
    }

private:
    static constexpr std::size_t kFragment = 60;  // 5 ms
    void Run()
    {
        std::vector<float> block(kFragment);
        while (!stop_) {
            int error = 0;
            if (pa_simple_read(stream_, block.data(), block.size() * sizeof(float), &error) < 0) return;
            const auto now = Clock::now();
            const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
            std::lock_guard lock(mutex_);
            samples_.insert(samples_.end(), block.begin(), block.end());
            // When the first sample was taken, as this block tells it.
            const double last = static_cast<double>(samples_.size() - 1) / kRate;
            const double us = latency == static_cast<pa_usec_t>(-1) ? 0.0 : static_cast<double>(latency);
            firsts_.push_back(std::chrono::duration<double>(now.time_since_epoch()).count() - us / 1e6 - last);
        }
    }
    pa_simple* stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<float> samples_;
    std::vector<double> firsts_;  // seconds on the steady clock
};

// Zero crossings per millisecond in 4 ms from `at`: 2.55 on the mark tone (1275 Hz), 4.25 on
// space (2125 Hz), none in silence.
double CrossingsPerMs(const std::vector<float>& audio, std::size_t at)
{
    constexpr std::size_t kWindow = 48;
    int crossings = 0;
    for (std::size_t i = at + 1; i < at + kWindow && i < audio.size(); ++i)
        if ((audio[i - 1] < 0) != (audio[i] < 0) && std::abs(audio[i] - audio[i - 1]) > 1e-3f) ++crossings;
    return crossings / 4.0;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_KeystrokeToJack(benchmark::State& state)
{
    using testkit::FindProgram;
    if (FindProgram("pulseaudio").empty()) {
        state.SkipWithError("pulseaudio is not installed");
        return;
    }
    testkit::PulseServer server({"tx"});
    if (!server.Ready()) {
        state.SkipWithError(server.Why().c_str());
        return;
    }
    constexpr int kPttOnDelay = 200;
    constexpr int kKeys = 12;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zorvek.ini"));
    testkit::FakePlatform platform;
    std::vector<double> beyond, carrier, carrierUp;
    for (auto _ : state) {
        auto form = OpenWindow(platform, ini, "audio:,tx",
                               "[TX Control]\r\nComPort=1\r\nTXEnabled=ON\r\nTXMode=ASR\r\nMode=CHAR\r\n"
                               "PTTOnDelay=200\r\nPTTOffDelay=0\r\n");
        auto* memo = form ? form->findChild<TPaneEdit*>(QStringLiteral("TransmitMemo")) : nullptr;
        Recorder recorder("tx.monitor");
        if (!memo || !recorder.Ready()) {
            state.SkipWithError("the window or the recorder did not open");
            return;
        }
        memo->setFocus();
        CpuShareFor(1.0);  // the port settles
        std::vector<Clock::time_point> keys;
        for (int i = 0; i < kKeys; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("E"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier, QStringLiteral("E"));
            keys.push_back(Clock::now());
            QCoreApplication::sendEvent(memo, &press);
            QCoreApplication::sendEvent(memo, &release);
            CpuShareFor(1.0);
            // Every other key finds the transmitter keyed still (ASR holds it while the pane
            // has text); the others start from silence.
            if (i % 2 == 1) form->TransmitPane().ClearTX1Click();
            CpuShareFor(0.5);
        }
        Clock::time_point first;
        const std::vector<float> audio = recorder.Samples(first);
        auto index = [&](Clock::time_point t) {
            const double s = std::chrono::duration<double>(t - first).count() * Recorder::kRate;
            return static_cast<std::size_t>(std::max(0.0, s));
        };
        auto ms = [&](std::size_t i, Clock::time_point from) {
            return 1000.0 * (static_cast<double>(i) / Recorder::kRate - std::chrono::duration<double>(from - first).count());
        };
        if (std::getenv("ZORVEK_BENCH_DETAIL")) {
            // Where the recording sounds, from the first key on.
            bool on = false;
            for (std::size_t i = index(keys[0]); i + 48 < audio.size(); i += 12) {
                const bool now = CrossingsPerMs(audio, i) > 1.5;
                if (now != on) std::fprintf(stderr, "%s at %.1f ms\n", now ? "sound" : "silence", ms(i, keys[0]));
                on = now;
            }
            for (const auto& key : keys) std::fprintf(stderr, "key at %.1f ms\n", ms(index(key), keys[0]));
        }
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::size_t from = index(keys[k]);
            const std::size_t to = k + 1 < keys.size() ? index(keys[k + 1]) : audio.size();
            std::size_t tone = to, space = to;
            // Each held for 12 ms: the sink's resampler rings for a moment where the tone starts.
            auto held = [&](std::size_t i, double above) {
                for (std::size_t d = 0; d <= 144; d += 48)
                    if (CrossingsPerMs(audio, i + d) <= above) return false;
                return true;
            };
            for (std::size_t i = from; i < to; i += 12) {
                if (tone == to && held(i, 1.5)) tone = i;
                if (held(i, 3.4)) {
                    space = i;
                    break;
                }
            }
            if (space == to) continue;
            // The window that first hears space holds about half of it.
            const bool keyedByThisKey = tone > from + 12;
            if (std::getenv("ZORVEK_BENCH_DETAIL"))
                std::fprintf(stderr, "key %zu: tone %.1f ms, start bit %.1f ms\n", k, ms(tone, keys[k]),
                             ms(space + 24, keys[k]));
            const double start = ms(space + 24, keys[k]);
            if (keyedByThisKey) {
                carrier.push_back(ms(tone, keys[k]));
                beyond.push_back(start - kPttOnDelay);
            } else {
                carrierUp.push_back(start);
            }
        }
    }
    state.counters["keys"] = static_cast<double>(kKeys);
    state.counters["fromSilence"] = static_cast<double>(beyond.size());
    state.counters["withCarrierUp"] = static_cast<double>(carrierUp.size());
    state.counters["msWithCarrierUp"] = Median(carrierUp);
    state.counters["msBeyondPTTOnDelay"] = Median(beyond);
    state.counters["worstMsBeyondPTTOnDelay"] = beyond.empty() ? NAN : *std::max_element(beyond.begin(), beyond.end());
    state.counters["carrierMs"] = Median(carrier);
}
BENCHMARK(BM_KeystrokeToJack)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
