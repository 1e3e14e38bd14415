// The whole program's cost with a sound-card port open, beside the same window on the loop
// plug.
//
// BM_SoundCardPort: a PulseAudio server started here (null sink "rx"), the main window on
// COM1=audio:rx.monitor,rx with its tuning display and XY scope shown, for ZORVEK_SOUNDPORT_SECONDS (10 by
// default) each: nothing received (idleCpu), then a minimodem transmission played into the
// sink the port listens to (receivingCpu; receivedChars: what reached the receive pane;
// receivedExactLines: its lines read exactly); then the same window on COM1=loop, idle
// (loopIdleCpu). Each figure is the process's share of one CPU; the goal for the sound-card
// port idle with the waterfall shown is at most 0.03, receiving with the waterfall and the
// scope at most 0.02.
//
// BM_KeystrokeToJack/<cont>: the same server (null sink "tx"), the window on COM1=audio:,tx in
// CHAR mode, ASR (/0) or CONT (/1: every key finds the carrier up; msWithCarrierUp is the
// figure, its goal a median of 60 ms or less), PTT=NONE; a key typed every 1.5 s while a recorder takes the sink's monitor (what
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
#include <QKeyEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "support/cpuclock.h"
#include "support/childprocess.h"
#include "support/fakeplatform.h"
#include "support/pulserecorder.h"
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

// `settings` opens the file; `tones` goes into [Audio].
std::unique_ptr<TMainForm> OpenWindow(testkit::FakePlatform& platform, const QString& ini, const char* port,
                                     const char* settings = "[TX Control]\r\nComPort=1\r\nTXEnabled=OFF\r\n",
                                     const char* tones = "")
{
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(settings);
    f.write("[Settings]\r\nCode=BAUDOT\r\nRate=45\r\n[Keying]\r\nPTT=NONE\r\n[Audio]\r\nTuningDisplay=ON\r\nXYScope=ON\r\n");
    f.write(tones);
    f.write("[Ports]\r\nCOM1=");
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
    std::size_t received = 0, exactLines = 0;
    for (auto _ : state) {
        {
            auto form = OpenWindow(platform, ini, "audio:rx.monitor,rx");
            idle = CpuShareFor(seconds);
            testkit::ChildProcess player;
            player.Start({FindProgram("paplay"), "--device=rx", wav});
            receiving = CpuShareFor(seconds);
            player.Kill();
            if (auto* memo = form->findChild<TPaneEdit*>(QStringLiteral("ReceiveMemo")))
                received = static_cast<std::size_t>(memo->toPlainText().size()),
                exactLines = static_cast<std::size_t>(memo->toPlainText().count(QStringLiteral("CQ CQ DE W1AW W1AW PSE K RYRYRYRYRYRY")));
        }
        auto form = OpenWindow(platform, ini, "loop");
        loopIdle = CpuShareFor(seconds);
    }
    state.counters["idleCpu"] = idle;
    state.counters["receivingCpu"] = receiving;
    state.counters["loopIdleCpu"] = loopIdle;
    state.counters["receivedChars"] = static_cast<double>(received);
    state.counters["receivedExactLines"] = static_cast<double>(exactLines);
}
BENCHMARK(BM_SoundCardPort)->Iterations(1)->Unit(benchmark::kSecond);

using Clock = std::chrono::steady_clock;
using testkit::PulseRecorder;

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
    const bool cont = state.range(0) != 0;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zorvek.ini"));
    testkit::FakePlatform platform;
    std::vector<double> beyond, carrier, carrierUp;
    for (auto _ : state) {
        auto form = OpenWindow(platform, ini, "audio:,tx",
                               cont ? "[TX Control]\r\nComPort=1\r\nTXEnabled=ON\r\nTXMode=CONT\r\nMode=CHAR\r\n"
                                      "PTTOnDelay=200\r\nPTTOffDelay=0\r\n"
                                    : "[TX Control]\r\nComPort=1\r\nTXEnabled=ON\r\nTXMode=ASR\r\nMode=CHAR\r\n"
                                      "PTTOnDelay=200\r\nPTTOffDelay=0\r\n",
                               "MarkTone=1275\r\nShift=850\r\n");
        auto* memo = form ? form->findChild<TPaneEdit*>(QStringLiteral("TransmitMemo")) : nullptr;
        PulseRecorder recorder("tx.monitor");
        if (!memo || !recorder.Ready()) {
            state.SkipWithError("the window or the recorder did not open");
            return;
        }
        memo->setFocus();
        // The server begins a recording a moment after it is asked: the keys wait for it.
        for (int i = 0; i < 50 && recorder.Count() < PulseRecorder::kRate / 2; ++i) CpuShareFor(0.1);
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
            const double s = std::chrono::duration<double>(t - first).count() * PulseRecorder::kRate;
            return static_cast<std::size_t>(std::max(0.0, s));
        };
        auto ms = [&](std::size_t i, Clock::time_point from) {
            return 1000.0 * (static_cast<double>(i) / PulseRecorder::kRate - std::chrono::duration<double>(from - first).count());
        };
        if (std::getenv("ZORVEK_BENCH_DETAIL")) {
            // Where the recording sounds, from the first key on.
            bool on = false;
            for (std::size_t i = index(keys[0]); i + 48 < audio.size(); i += 12) {
                const bool now = PulseRecorder::CrossingsPerMs(audio, i) > 1.5;
                if (now != on) std::fprintf(stderr, "%s at %.1f ms\n", now ? "sound" : "silence", ms(i, keys[0]));
                on = now;
            }
            for (const auto& key : keys) std::fprintf(stderr, "key at %.1f ms\n", ms(index(key), keys[0]));
        }
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::size_t from = index(keys[k]);
            const std::size_t to = k + 1 < keys.size() ? index(keys[k + 1]) : audio.size();
            std::size_t tone = to, space = to;
            for (std::size_t i = from; i < to; i += 12) {
                // Mark (1275 Hz) crosses zero 2.55 times a millisecond, space (2125 Hz) 4.25.
                if (tone == to && PulseRecorder::Holds(audio, i, 1.5)) tone = i;
                if (PulseRecorder::Holds(audio, i, 3.4)) {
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
BENCHMARK(BM_KeystrokeToJack)->ArgName("cont")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
