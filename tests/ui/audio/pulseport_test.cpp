// The sound-card port on a real PulseAudio server that the test starts: what it sends is
// recorded from the sink's monitor and decoded by minimodem, what minimodem sends is played
// into a sink whose monitor is the port's input, and the server dies under a receiving and
// under a sending port. Skipped, with the reason, where no server can run.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <future>
#include <thread>

#include "codes/baudotdecoder.h"
#include "codes/baudotencoder.h"
#include "soundport/soundportdriver.h"
#include "support/childprocess.h"
#include "support/pulseserver.h"
#include "ui/audio/pulsesounddevice.h"
#include "ui/audio/sounddevices.h"

namespace zorvek {
namespace {

using namespace std::chrono;
using testkit::FindProgram;
using testkit::PulseServer;
using testkit::RunProgram;

// Letters, figures and every shift between them, the punctuation of both cases: at 45 Bd
// each character is a sixth of a second on the air, so no more of them than that needs.
const std::string kText = "RYRY DE W1AW/4 73, 14:05 (2.5N)-OK? $1";

LineSettings Baudot45()
{
    LineSettings s;
    s.BaudRate = 45;
    s.ByteSize = 5;
    s.StopBits = LineStopBits::OneAndHalf;
    return s;
}

AudioSettings Audio()
{
    AudioSettings a;
    a.Squelch = 0;
    return a;
}

milliseconds CpuTime()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return duration_cast<milliseconds>(seconds(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                                       microseconds(u.ru_utime.tv_usec + u.ru_stime.tv_usec));
}

// Waits (10 s at most) until a program has a stream open on the server.
bool AwaitClient(const char* kind)
{
    const std::string pactl = FindProgram("pactl");
    for (int i = 0; i < 1000; ++i) {
        std::string out;
        if (RunProgram({pactl, "list", "short", kind}, &out) == 0 && !out.empty()) return true;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return false;
}

#define REQUIRE_PROGRAMS(...)                                                              \
    for (const char* p : {__VA_ARGS__})                                                     \
        if (FindProgram(p).empty()) GTEST_SKIP() << p << " is not installed";

TEST(PulsePort, WhatThePortSendsIsDecodedExactlyByMinimodem)
{
    REQUIRE_PROGRAMS("pulseaudio", "parecord", "pactl", "minimodem");
    PulseServer server({"tu"});
    if (!server.Ready()) GTEST_SKIP() << server.Why();
    const std::string wav = server.Dir().File("sent.wav");
    testkit::ChildProcess recorder;
    ASSERT_TRUE(recorder.Start({FindProgram("parecord"), "--device=tu.monitor", "--rate=48000", "--channels=1",
                                "--format=s16le", "--file-format=wav", wav}));
    ASSERT_TRUE(AwaitClient("source-outputs"));

    PulseSoundDevice pulse;
    SoundPortDriver port(pulse, Audio());
    ASSERT_EQ(port.Open("audio:tu.monitor,tu"), 0) << port.OpenProblem();
    ASSERT_EQ(port.SetSettings(Baudot45()), 0);
    BaudotEncoder encoder;
    const std::string codes = "\x1f\x1f" + encoder.EncodeTransmitText(kText);
    // A null sink just started plays its first second or two late (its latency comes down
    // only then); a write then lasts that much longer, which is safe but not what is timed.
    std::this_thread::sleep_for(seconds(3));
    const auto start = steady_clock::now();
    ASSERT_EQ(port.Write(codes.data(), codes.size()), 0);
    // The write ends with its audio in the device; the output is in flight until it has been
    // played (what the keying's release waits for).
    for (int i = 0; i < 3000 && port.OutputInFlight(); ++i) std::this_thread::sleep_for(milliseconds(1));
    EXPECT_FALSE(port.OutputInFlight());
    const auto took = steady_clock::now() - start;
    // Write and flight last as long as the characters take on the air, and end with them.
    const double onAir = static_cast<double>(codes.size()) * 7.5 / 45.45;
    EXPECT_GE(duration<double>(took).count(), onAir);
    EXPECT_LT(duration<double>(took).count(), onAir + 1.0) << "latency " << port.OutputLatency().count() << " us";
    EXPECT_GT(port.OutputLatency(), microseconds(0));
    EXPECT_LT(port.OutputLatency(), milliseconds(500));
    port.Close();

    recorder.Interrupt();  // parecord completes the file's header on SIGINT
    std::string decoded;
    ASSERT_EQ(RunProgram({FindProgram("minimodem"), "--rx", "-q", "-f", wav, "-M", "2125", "-S", "2295", "rtty"},
                         &decoded),
              0);
    EXPECT_EQ(decoded, kText);
}

TEST(PulsePort, WhatMinimodemSendsArrivesAsText)
{
    REQUIRE_PROGRAMS("pulseaudio", "paplay", "minimodem");
    PulseServer server({"rx", "tu"});
    if (!server.Ready()) GTEST_SKIP() << server.Why();
    const std::string text = server.Dir().File("text"), wav = server.Dir().File("rtty.wav");
    std::ofstream(text, std::ios::binary) << kText;
    ASSERT_EQ(RunProgram({FindProgram("minimodem"), "--tx", "-R", "48000", "-M", "2125", "-S", "2295", "-f", wav,
                          "rtty"},
                         nullptr, text),
              0);

    PulseSoundDevice pulse;
    SoundPortDriver port(pulse, Audio());
    ASSERT_EQ(port.Open("audio:rx.monitor,tu"), 0) << port.OpenProblem();
    ASSERT_EQ(port.SetSettings(Baudot45()), 0);
    ASSERT_EQ(RunProgram({FindProgram("paplay"), "--device=rx", wav}), 0);
    // What is still in the filters comes out within a character or two.
    std::string codes;
    const auto deadline = steady_clock::now() + seconds(5);
    BaudotDecoder decoder;
    while (steady_clock::now() < deadline) {
        if (port.WaitForInput(200) != WaitResult::Ready) continue;
        char buffer[256];
        std::size_t got = 0;
        ASSERT_EQ(port.Read(buffer, sizeof buffer, got), 0);
        codes.append(buffer, got);
        if (BaudotDecoder().DecodeReceivedText(codes, {true, false}) == kText) break;
    }
    EXPECT_EQ(decoder.DecodeReceivedText(codes, {true, false}), kText);
    EXPECT_EQ(port.InputOverruns(), 0u);
    port.Close();
}

// A server stopped with SIGSTOP takes connections and answers nothing. The port open on
// it, receiving and sending, closes at once (its threads' read and write are cancelled);
// a new opening gives up after its limit, waited for through the owner's wait, and says
// why; nothing is told as a lost server.
TEST(PulsePort, AWedgedServerHoldsNeitherTheCloseNorTheOpening)
{
    REQUIRE_PROGRAMS("pulseaudio");
    PulseServer server({"tu"});
    if (!server.Ready()) GTEST_SKIP() << server.Why();
    PulseSoundDevice pulse;
    int waits = 0;
    pulse.SetWait([&waits](const std::function<bool()>& ready, milliseconds limit) {
        ++waits;
        const auto until = steady_clock::now() + limit;
        while (!ready() && steady_clock::now() < until) std::this_thread::sleep_for(milliseconds(5));
        return ready();
    });
    {
        SoundPortDriver port(pulse, Audio());
        std::atomic<int> told{0};
        port.SetHangUpNotify([&] { ++told; });
        ASSERT_EQ(port.Open("audio:tu.monitor,tu"), 0) << port.OpenProblem();
        EXPECT_GT(waits, 0) << "the opening waited through the owner's wait";
        ASSERT_EQ(port.SetSettings(Baudot45()), 0);
        const std::string codes(100, '\x0a');
        auto write = std::async(std::launch::async, [&] { return port.Write(codes.data(), codes.size()); });
        EXPECT_EQ(port.WaitForInput(300), WaitResult::TimedOut);

        server.Stop();
        std::this_thread::sleep_for(milliseconds(300));  // what the server had buffered runs out
        port.CancelWrite();
        ASSERT_EQ(write.wait_for(seconds(5)), std::future_status::ready) << "the write still waits";
        const auto closing = steady_clock::now();
        port.Close();
        EXPECT_LT(steady_clock::now() - closing, seconds(1)) << "the close waited on the stopped server";
        EXPECT_EQ(told.load(), 0) << "a closed port is no lost server";
    }
    {
        SoundPortDriver port(pulse, Audio());
        waits = 0;
        EXPECT_NE(port.Open("audio:tu.monitor,tu"), 0);
        EXPECT_GT(waits, 0);
        EXPECT_NE(port.OpenProblem().find("the sound server does not answer"), std::string::npos)
            << port.OpenProblem();
    }
    server.Continue();
}

TEST(PulsePort, AServerThatDiesIsToldOnceAndCostsNothingAfterwards)
{
    REQUIRE_PROGRAMS("pulseaudio");
    for (const bool sending : {false, true}) {
        SCOPED_TRACE(sending ? "while sending" : "while receiving");
        PulseServer server({"tu"});
        if (!server.Ready()) GTEST_SKIP() << server.Why();
        PulseSoundDevice pulse;
        SoundPortDriver port(pulse, Audio());
        std::atomic<int> told{0};
        port.SetHangUpNotify([&] { ++told; });
        ASSERT_EQ(port.Open("audio:tu.monitor,tu"), 0) << port.OpenProblem();
        ASSERT_EQ(port.SetSettings(Baudot45()), 0);
        std::future<int> write;
        if (sending) {
            const std::string codes(100, '\x0a');  // twenty seconds of R
            write = std::async(std::launch::async, [&] { return port.Write(codes.data(), codes.size()); });
            EXPECT_EQ(port.WaitForInput(500), WaitResult::TimedOut) << "sending for half a second";
        }
        server.Kill();
        EXPECT_EQ(port.WaitForInput(5000), WaitResult::HungUp);
        if (sending) {
            ASSERT_EQ(write.wait_for(seconds(5)), std::future_status::ready) << "the write still waits";
            EXPECT_EQ(write.get(), EIO);
        }
        EXPECT_EQ(port.WaitForInput(-1), WaitResult::HungUp);
        EXPECT_EQ(port.Write("\x0a", 1), EIO);
        EXPECT_EQ(told.load(), 1);
        // Nothing runs on after the loss: the port's threads have ended.
        const auto before = CpuTime();
        std::this_thread::sleep_for(milliseconds(500));
        EXPECT_LT(CpuTime() - before, milliseconds(100));
        port.Close();
        EXPECT_NE(port.Open("audio:tu.monitor,tu"), 0) << "no server to open on";
    }
}

TEST(PulsePort, TheDeviceListsNameTheServersSinksAndSources)
{
    REQUIRE_PROGRAMS("pulseaudio");
    PulseServer server({"tu", "rx"});
    if (!server.Ready()) GTEST_SKIP() << server.Why();
    const SoundDeviceLists lists = SoundDevices();
    auto names = [](const std::vector<SoundDeviceName>& list) {
        std::vector<std::string> n;
        for (const auto& d : list) n.push_back(d.Id);
        return n;
    };
    EXPECT_EQ(names(lists.Outputs), (std::vector<std::string>{"tu", "rx"}));
    EXPECT_EQ(names(lists.Inputs), (std::vector<std::string>{"tu.monitor", "rx.monitor"}));
    for (const auto& d : lists.Outputs) EXPECT_FALSE(d.Description.empty());
    server.Kill();
    const auto start = steady_clock::now();
    const SoundDeviceLists none = SoundDevicesWithin(milliseconds(500));
    EXPECT_TRUE(none.Inputs.empty() && none.Outputs.empty());
    EXPECT_LT(steady_clock::now() - start, seconds(1));
}

} // namespace
} // namespace zorvek
