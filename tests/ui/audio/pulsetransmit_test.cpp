// The sound-card transmitter on a real PulseAudio server that the test starts, read back from
// the sink's monitor: a keyed burst written a byte at a time (as the writer thread writes)
// leaves with its characters back to back, between a carrier that rises and falls on a ramp;
// a writer held up for longer than the audio queued makes the server run dry, which the port
// counts and tells once. Skipped, with the reason, where no server can run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "codes/baudotencoder.h"
#include "soundport/soundportdriver.h"
#include "support/childprocess.h"
#include "support/pulserecorder.h"
#include "support/pulseserver.h"
#include "support/rttytiming.h"
#include "ui/audio/pulsesounddevice.h"

namespace zorvek {
namespace {

using namespace std::chrono;
using testkit::FindProgram;
using testkit::PulseRecorder;

const ModemTones kBurstTones{2125, 170, false};

AudioSettings CleanAudio()
{
    AudioSettings a;
    a.Squelch = 0;
    return a;
}

LineSettings BaudotLine45()
{
    LineSettings s;
    s.BaudRate = 45;
    s.ByteSize = 5;
    s.StopBits = LineStopBits::OneAndHalf;
    return s;
}

// A real sound server whose playback the test can hold up: the next write waits first.
class StallingDevice final : public SoundDevice {
public:
    explicit StallingDevice(SoundDevice& real) : real_(real) {}
    void StallNextWrite(milliseconds stall) { stall_ = static_cast<int>(stall.count()); }

    std::unique_ptr<SoundInput> OpenInput(const std::string& name, double rate, std::string& problem) override
    {
        return real_.OpenInput(name, rate, problem);
    }
    std::unique_ptr<SoundOutput> OpenOutput(const std::string& name, double rate, std::string& problem) override
    {
        auto out = real_.OpenOutput(name, rate, problem);
        return out ? std::make_unique<Output>(std::move(out), stall_) : nullptr;
    }

private:
    struct Output final : SoundOutput {
        Output(std::unique_ptr<SoundOutput> real, std::atomic<int>& stall) : real_(std::move(real)), stall_(stall) {}
        SoundResult Write(const float* samples, std::size_t count) override
        {
            if (const int ms = stall_.exchange(0)) std::this_thread::sleep_for(milliseconds(ms));
            return real_->Write(samples, count);
        }
        SoundResult Latency(microseconds& latency) override { return real_->Latency(latency); }
        SoundResult Drop() override { return real_->Drop(); }
        std::uint64_t Underruns() override { return real_->Underruns(); }
        void Cancel() override { real_->Cancel(); }
        std::unique_ptr<SoundOutput> real_;
        std::atomic<int>& stall_;
    };
    SoundDevice& real_;
    std::atomic<int> stall_{0};
};

class PulseTransmit : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (FindProgram("pulseaudio").empty()) GTEST_SKIP() << "pulseaudio is not installed";
        server_ = std::make_unique<testkit::PulseServer>(std::vector<std::string>{"tu"});
        if (!server_->Ready()) GTEST_SKIP() << server_->Why();
        recorder_ = std::make_unique<PulseRecorder>("tu.monitor");
        ASSERT_TRUE(recorder_->Ready());
        // The server begins a recording a moment after it is asked.
        for (int i = 0; i < 500 && recorder_->Count() < PulseRecorder::kRate / 4; ++i)
            std::this_thread::sleep_for(milliseconds(10));
        port_ = std::make_unique<SoundPortDriver>(device_, CleanAudio());
        ASSERT_EQ(port_->Open("audio:tu.monitor,tu"), 0) << port_->OpenProblem();
        ASSERT_EQ(port_->SetSettings(BaudotLine45()), 0);
    }
    void TearDown() override
    {
        if (port_) port_->Close();
        recorder_.reset();
        server_.reset();
    }
    // Keyed, PTTOnDelay, the codes a byte at a time, released once they have left the jack.
    void SendKeyed(const std::string& codes)
    {
        port_->SetCarrier(true);
        std::this_thread::sleep_for(milliseconds(200));
        for (const char c : codes) ASSERT_EQ(port_->Write(&c, 1), 0);
        AwaitOutput();
        port_->SetCarrier(false);
        AwaitOutput();
    }
    void AwaitOutput()
    {
        for (int i = 0; i < 5000 && port_->OutputInFlight(); ++i) std::this_thread::sleep_for(milliseconds(1));
        ASSERT_FALSE(port_->OutputInFlight());
    }
    std::vector<float> Recorded()
    {
        // What the sink has played has reached the monitor a moment later.
        std::this_thread::sleep_for(milliseconds(300));
        PulseRecorder::Clock::time_point first;
        return recorder_->Samples(first);
    }

    PulseSoundDevice pulse_;
    StallingDevice device_{pulse_};
    std::unique_ptr<testkit::PulseServer> server_;
    std::unique_ptr<PulseRecorder> recorder_;
    std::unique_ptr<SoundPortDriver> port_;
};

TEST_F(PulseTransmit, AKeyedBurstLeavesBackToBackBetweenARisingAndAFallingCarrier)
{
    BaudotEncoder encoder;
    const std::string codes = "\x1f\x1f" + encoder.EncodeTransmitText("RYRY CQ DE K9XYZ 599");
    SendKeyed(codes);
    const std::vector<float> audio = Recorded();
    EXPECT_EQ(port_->OutputUnderruns(), 0u);

    // Every start bit one character after the last, to a fraction of a millisecond: no mark
    // between the characters beyond their stop bits.
    const ModemFraming framing = ModemFraming::Baudot();
    const std::vector<double> starts = testkit::StartBits(audio, PulseRecorder::kRate, kBurstTones, framing);
    ASSERT_EQ(starts.size(), codes.size());
    const double character = framing.BitsPerCharacter() * PulseRecorder::kRate / framing.Baud;
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], character, 3.0) << "before character " << i;

    // The carrier's edges: raised over milliseconds, not switched (a step rises within a
    // fraction of one).
    std::size_t on = 0, off = audio.size();
    while (on < audio.size() && std::abs(audio[on]) < 0.01f) ++on;
    while (off > on && std::abs(audio[off - 1]) < 0.01f) --off;
    ASSERT_LT(on + 2000, off);
    const auto ms = static_cast<std::size_t>(PulseRecorder::kRate / 1000);
    // The lead-in: at least the 200 ms waited after keying (the rise's first millisecond is
    // below the threshold that found it).
    EXPECT_GE(static_cast<std::size_t>(starts.front()), on + 198 * ms) << "lead-in shorter than PTTOnDelay";
    EXPECT_GT(testkit::RampMs(audio, PulseRecorder::kRate, on > 5 * ms ? on - 5 * ms : 0, on + 20 * ms, true), 2.0);
    EXPECT_GT(testkit::RampMs(audio, PulseRecorder::kRate, off - 20 * ms, off + 5 * ms, false), 2.0);
    // Between them the carrier never drops out.
    std::size_t quiet = 0, longest = 0;
    for (std::size_t i = on; i < off; ++i) {
        quiet = std::abs(audio[i]) < 0.01f ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LT(longest, ms) << "a dropout";
}

TEST_F(PulseTransmit, AWriterHeldUpBeyondTheQueuedAudioIsCountedAndToldOnce)
{
    port_->SetCarrier(true);
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_EQ(port_->TakeUnderrunNotice(), 0u);
    device_.StallNextWrite(milliseconds(400));
    // The server finds the queue empty; the port sees it once it writes again.
    for (int i = 0; i < 300 && port_->OutputUnderruns() == 0; ++i) std::this_thread::sleep_for(milliseconds(10));
    EXPECT_GE(port_->OutputUnderruns(), 1u);
    EXPECT_GE(port_->TakeUnderrunNotice(), 1u);
    device_.StallNextWrite(milliseconds(400));
    std::this_thread::sleep_for(milliseconds(800));
    EXPECT_EQ(port_->TakeUnderrunNotice(), 0u) << "told twice in one transmission";
    port_->SetCarrier(false);
    AwaitOutput();
}

} // namespace
} // namespace zorvek
