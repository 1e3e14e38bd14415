// The sound-card port behind the serial seam, on a scripted sound server: receive through
// the demodulator, a write that ends only when its audio has left the jack, silence while
// idle, the framing refused as a UART refuses it, the server vanishing, and the tuning feed.
#include "soundport/soundportdriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <atomic>
#include <future>
#include <thread>

#include "link/commport.h"
#include "link/portmap.h"
#include "codes/baudotdecoder.h"
#include "modem/fskdemodulator.h"
#include "modem/tuningspectrum.h"
#include "support/fakeclock.h"
#include "support/fakesounddevice.h"
#include "support/rttyband.h"
#include "support/forwardingdriver.h"
#include "support/scripteddriver.h"

namespace zorvek {
namespace {

using namespace std::chrono;
using testkit::FakeClock;
using testkit::FakeSoundDevice;

const ModemTones kTones{2125, 170, false};

// Lead-in and tail of mark around the characters, as a transmitter sends them.
std::vector<float> Fsk(const std::string& codes, const ModemFraming& framing = ModemFraming::Baudot())
{
    FskModulator modulator(kSoundRate, kTones, framing);
    std::vector<float> audio(static_cast<std::size_t>(0.3 * kSoundRate));
    modulator.Render(audio.data(), audio.size());
    modulator.Queue(codes);
    const std::size_t start = audio.size();
    audio.resize(start + modulator.PendingSamples() + static_cast<std::size_t>(0.5 * kSoundRate));
    modulator.Render(audio.data() + start, audio.size() - start);
    return audio;
}

std::string Demodulate(const std::vector<float>& audio, const ModemFraming& framing = ModemFraming::Baudot())
{
    DemodulatorOptions clean;
    clean.Squelch = 0;  // the port's own audio, no noise to hold back
    clean.Afc = false;  // on the set tones; a clean tone after digital silence misleads the AFC
    FskDemodulator demodulator(kSoundRate, kTones, framing, clean);
    // Up to the carrier's end: without a squelch, the digital silence after it (as long as the
    // test happened to let the device play) reads as bits of nothing.
    std::size_t end = audio.size();
    while (end > 0 && audio[end - 1] == 0.0f) --end;
    std::string got;
    demodulator.Process(audio.data(), end, got);
    demodulator.Flush(got);
    return got;
}

// Every Baudot code, in an order mixing runs of mark and space.
std::string Codes()
{
    std::string codes;
    for (unsigned i = 0; i < 32; ++i) codes += static_cast<char>((i * 7u + 3u) % 32u);
    return codes;
}

std::string ReadAll(SoundPortDriver& driver)
{
    std::size_t count = 0;
    EXPECT_EQ(driver.InputCount(count), 0);
    std::string bytes(count, '\0');
    std::size_t got = 0;
    EXPECT_EQ(driver.Read(bytes.data(), bytes.size(), got), 0);
    bytes.resize(got);
    return bytes;
}

struct SoundPortTest : ::testing::Test {
    FakeSoundDevice device_;
    FakeClock clock_;
    AudioSettings audio_;
    std::unique_ptr<SoundPortDriver> driver_;

    void Make(SoundPortDriver::SerialFactory fsk = {})
    {
        driver_ = std::make_unique<SoundPortDriver>(device_, audio_, std::move(fsk), clock_);
    }
    void TearDown() override
    {
        device_.ReleasePlayback();
        if (driver_) driver_->Close();
    }
};

TEST_F(SoundPortTest, ReceivesExactlyWhatTheAudioCarries)
{
    audio_.Squelch = 0;  // a clean signal; the squelch has tests of its own
    Make();
    ASSERT_EQ(driver_->Open("audio"), 0);
    device_.Capture(Fsk(Codes()));
    device_.AwaitCaptureDrained();
    driver_->Close();  // the capture thread has processed its last block
    EXPECT_EQ(ReadAll(*driver_), Codes());
    EXPECT_EQ(driver_->InputOverruns(), 0u);
}

TEST_F(SoundPortTest, TheReaderWaitsForDecodedBytesWithoutSpinning)
{
    audio_.Squelch = 0;
    driver_ = std::make_unique<SoundPortDriver>(device_, audio_);  // the real clock: the reader's wait is real
    ASSERT_EQ(driver_->Open("audio"), 0);
    EXPECT_EQ(driver_->WaitForInput(0), WaitResult::TimedOut);
    device_.Capture(Fsk("\x1f\x0a"));
    ASSERT_EQ(driver_->WaitForInput(10000), WaitResult::Ready);
    EXPECT_NE(ReadAll(*driver_), "");
    driver_->CancelInputWait();
    EXPECT_EQ(driver_->WaitForInput(-1), WaitResult::Cancelled);
}

TEST_F(SoundPortTest, AFullInputBufferDropsNewBytesAndCountsThem)
{
    audio_.Squelch = 0;
    Make();
    driver_->SetInputLimit(4);
    ASSERT_EQ(driver_->Open("audio"), 0);
    device_.Capture(Fsk(Codes().substr(0, 10)));
    device_.AwaitCaptureDrained();
    driver_->Close();
    EXPECT_EQ(ReadAll(*driver_), Codes().substr(0, 4));
    EXPECT_EQ(driver_->InputOverruns(), 6u);
}

// What the playback wrote, once the carrier has fallen and nothing more is written.
std::vector<float> PlayedToSilence(FakeSoundDevice& device, SoundPortDriver& driver)
{
    while (driver.Sounding()) {
        if (device.PlaybackStalled())
            device.AllowPlayback(SoundPortDriver::kBlock);
        else
            std::this_thread::yield();
    }
    return device.Played();
}

bool Silent(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    return std::all_of(samples.begin() + static_cast<long>(from), samples.begin() + static_cast<long>(to),
                       [](float x) { return x == 0.0f; });
}

// Written a byte at a time, as the writer thread does, each write ending once its character
// has started: the characters follow each other to the sample, after a lead-in of mark that
// rises from silence, and the carrier falls after the hold. Nothing is written while silent:
// the audio starts with the rise (after a moment of silence) and ends with the fall.
TEST_F(SoundPortTest, BytesWrittenOneByOneLeaveBackToBackBetweenARiseAndAFall)
{
    device_.HoldPlayback();
    Make();
    ASSERT_EQ(driver_->Open("audio"), 0);
    const std::string codes = Codes().substr(0, 12);
    std::atomic<bool> done{false};
    auto writer = std::async(std::launch::async, [&] {
        for (const char c : codes)
            if (const int e = driver_->Write(&c, 1)) return e;
        done = true;
        return 0;
    });
    // The device takes a little at a time, and only while a byte waits in the port: a
    // writer late by a whole character would leave a gap of mark, as it should.
    while (!done) {
        if (driver_->OutputQueued() == 0) {
            std::this_thread::yield();
            continue;
        }
        device_.AllowPlayback(97);
        device_.AwaitPlaybackStalled();
    }
    ASSERT_EQ(writer.get(), 0);
    EXPECT_TRUE(driver_->OutputInFlight()) << "the last character has only started";
    const std::vector<float> played = PlayedToSilence(device_, *driver_);
    EXPECT_EQ(Demodulate(played), codes);

    FskModulator reference(kSoundRate, kTones, ModemFraming::Baudot(), static_cast<float>(audio_.TransmitLevel));
    reference.Silence();
    reference.KeyDown();
    const std::size_t pad = SoundPortDriver::kStartPadSamples;
    std::vector<float> expected(pad + SoundPortDriver::kLeadInSamples, 0.0f);
    reference.Render(expected.data() + pad, SoundPortDriver::kLeadInSamples);
    reference.Queue(codes);
    const std::size_t characters = expected.size();
    expected.resize(characters + reference.PendingSamples() + SoundPortDriver::kHoldSamples);
    reference.Render(expected.data() + characters, expected.size() - characters);
    ASSERT_GT(played.size(), expected.size());
    std::size_t same = 0;
    while (same < expected.size() && played[same] == expected[same]) ++same;
    EXPECT_EQ(same, expected.size()) << "the played audio leaves the reference at sample " << same;
    EXPECT_FALSE(Silent(played, pad, pad + 3)) << "more silence was written before the carrier";
    // The hold ends at a block; then the fall, and the last sample written is its end.
    const auto ramp = static_cast<std::size_t>(FskModulator::kRampSeconds * kSoundRate);
    EXPECT_LT(played.size(), expected.size() + SoundPortDriver::kBlock + ramp);
    EXPECT_LT(std::abs(played[played.size() - 2]), 0.01f);
    EXPECT_GT(std::abs(*std::max_element(played.end() - static_cast<long>(ramp), played.end(),
                                         [](float x, float y) { return std::abs(x) < std::abs(y); })),
              0.1f);
}

// Keyed, the carrier rises at once and holds mark however long PTTOnDelay lasts; the first
// character then follows without a lead-in of its own. Released, the carrier falls after
// what was written, and the output is in flight until the fall has left the jack.
TEST_F(SoundPortTest, TheCarrierFollowsTheKeyingAndFallsBeforeTheOutputIsDone)
{
    const std::size_t block = SoundPortDriver::kBlock;
    const auto latency = milliseconds(20);
    device_.SetLatency(latency);
    device_.HoldPlayback();
    Make();
    ASSERT_EQ(driver_->Open("audio"), 0);
    EXPECT_FALSE(driver_->Sounding());
    driver_->SetCarrier(true);
    device_.AllowPlayback(SoundPortDriver::kHoldSamples + 10 * block);  // longer than the hold
    device_.AwaitPlaybackStalled();
    std::vector<float> played = device_.Played();
    const std::size_t pad = SoundPortDriver::kStartPadSamples;
    EXPECT_TRUE(Silent(played, 0, pad));
    EXPECT_FALSE(Silent(played, pad, pad + 3)) << "no carrier at keying";
    EXPECT_FALSE(Silent(played, played.size() - block, played.size())) << "the carrier dropped while keyed";
    // The backend may keep the server at a slow pace between transmissions: it hears of
    // this one before its first sample.
    using Told = FakeSoundDevice::Told;
    EXPECT_EQ(device_.TransmittingTold(), (std::vector<Told>{Told{true, 0}}));

    const std::size_t before = device_.PlayedCount();
    auto write = std::async(std::launch::async, [&] { return driver_->Write("\x0a", 1); });
    // The device plays nothing more until the byte waits in the port.
    while (driver_->OutputQueued() == 0 && write.wait_for(seconds(0)) != std::future_status::ready)
        std::this_thread::yield();
    while (write.wait_for(seconds(0)) != std::future_status::ready) {
        device_.AllowPlayback(block);
        device_.AwaitPlaybackStalled();
    }
    ASSERT_EQ(write.get(), 0);
    device_.AllowPlayback(static_cast<std::size_t>(0.3 * kSoundRate));
    device_.AwaitPlaybackStalled();
    EXPECT_TRUE(driver_->OutputInFlight()) << "the character has not yet left the jack";
    clock_.Advance(latency);
    EXPECT_FALSE(driver_->OutputInFlight()) << "the character has left the jack";
    // The carrier is the modulator's mark from keying on, sample for sample: where the played
    // audio leaves it, the start bit begins.
    played = device_.Played();
    FskModulator mark(kSoundRate, kTones, ModemFraming::Baudot(), static_cast<float>(audio_.TransmitLevel));
    mark.Silence();
    mark.KeyDown();
    std::vector<float> reference(played.size(), 0.0f);
    mark.Render(reference.data() + pad, reference.size() - pad);
    std::size_t startBit = 0;
    while (startBit < played.size() && played[startBit] == reference[startBit]) ++startBit;
    ASSERT_LT(startBit, played.size());
    // The block the port had rendered while the device was full, then the character.
    EXPECT_LE(startBit - before, 2 * block) << "the character waited for a lead-in the keying had already sent";

    // What the device has taken so far is the keyed carrier, the character in it.
    const std::size_t keyed = device_.PlayedCount();
    driver_->SetCarrier(false);
    EXPECT_TRUE(driver_->OutputInFlight()) << "the fall is still to go out";
    played = PlayedToSilence(device_, *driver_);
    EXPECT_TRUE(driver_->OutputInFlight()) << "the fall is in the device, not yet through the jack";
    clock_.Advance(latency + milliseconds(1));
    EXPECT_FALSE(driver_->OutputInFlight());
    EXPECT_LT(std::abs(played[played.size() - 2]), 0.01f) << "the carrier stopped without a fall";
    EXPECT_EQ(device_.TransmittingTold(), (std::vector<Told>{Told{true, 0}, Told{false, played.size()}}))
        << "idle again once the fall is written";
    // Up to the fall: without a squelch a decoder reads the carrier's end as a start bit,
    // whatever was sent.
    EXPECT_EQ(Demodulate({played.begin(), played.begin() + static_cast<long>(keyed)}), "\x0a");
}

// The sound server's underruns while a transmission flows are counted and told once for it;
// the next transmission's are told again. One that comes as a transmission starts is the
// last one's audio running out, and no fault.
TEST_F(SoundPortTest, UnderrunsAreCountedAndToldOncePerTransmission)
{
    const std::size_t block = SoundPortDriver::kBlock;
    device_.HoldPlayback();
    Make();
    ASSERT_EQ(driver_->Open("audio"), 0);
    device_.Underrun();  // before anything was sent: the stream had run dry
    for (int transmission = 1; transmission <= 2; ++transmission) {
        SCOPED_TRACE(transmission);
        driver_->SetCarrier(true);
        device_.AllowPlayback(10 * block);
        device_.AwaitPlaybackStalled();
        EXPECT_EQ(driver_->TakeUnderrunNotice(), 0u);
        device_.Underrun();
        device_.AllowPlayback(block);
        device_.AwaitPlaybackStalled();
        device_.Underrun();
        device_.AllowPlayback(block);
        device_.AwaitPlaybackStalled();
        EXPECT_EQ(driver_->TakeUnderrunNotice(), 2u);
        EXPECT_EQ(driver_->TakeUnderrunNotice(), 0u) << "told twice";
        device_.Underrun();
        device_.AllowPlayback(block);
        device_.AwaitPlaybackStalled();
        EXPECT_EQ(driver_->TakeUnderrunNotice(), 0u) << "told twice";
        EXPECT_EQ(driver_->OutputUnderruns(), 3u * static_cast<unsigned>(transmission));
        driver_->SetCarrier(false);
        PlayedToSilence(device_, *driver_);
        device_.Underrun();  // the end of the transmission running dry
    }
}

TEST_F(SoundPortTest, CancelWriteEndsAWriteThatWaitsForPlayback)
{
    device_.HoldPlayback();
    Make();
    ASSERT_EQ(driver_->Open("audio"), 0);
    auto write = std::async(std::launch::async, [&] { return driver_->Write("\x1f", 1); });
    device_.AwaitPlaybackStalled();
    driver_->CancelWrite();
    EXPECT_EQ(write.get(), ECANCELED);
    EXPECT_EQ(driver_->Write("\x1f", 1), ECANCELED);
}

TEST_F(SoundPortTest, APurgeLetsAWaitingWriteEnd)
{
    device_.HoldPlayback();
    Make();
    ASSERT_EQ(driver_->Open("audio"), 0);
    auto write = std::async(std::launch::async, [&] { return driver_->Write(Codes().data(), 32); });
    // A block at a time until the write's tone starts, then some characters.
    for (;;) {
        const std::vector<float> played = device_.Played();
        if (std::any_of(played.begin(), played.end(), [](float x) { return x != 0.0f; })) break;
        device_.AllowPlayback(SoundPortDriver::kBlock);
        device_.AwaitPlaybackStalled();
    }
    device_.AllowPlayback(static_cast<std::size_t>(0.5 * kSoundRate));
    device_.AwaitPlaybackStalled();
    EXPECT_EQ(driver_->Purge(), 0);
    device_.AllowPlayback(static_cast<std::size_t>(3 * kSoundRate));
    EXPECT_EQ(write.get(), 0);
    const std::string sent = Demodulate(PlayedToSilence(device_, *driver_));
    EXPECT_FALSE(sent.empty());
    EXPECT_LT(sent.size(), 32u) << "the purged characters went out";
    EXPECT_EQ(sent, Codes().substr(0, sent.size()));
}

TEST_F(SoundPortTest, ALostServerIsToldOnceAndThePortOpensAgainLater)
{
    enum class Doing { Receiving, Writing };
    for (const Doing doing : {Doing::Receiving, Doing::Writing}) {
        SCOPED_TRACE(doing == Doing::Writing ? "writing" : "receiving");
        device_.Restart();
        device_.HoldPlayback();
        int told = 0;
        Make();
        driver_->SetHangUpNotify([&] { ++told; });
        ASSERT_EQ(driver_->Open("audio"), 0);
        std::future<int> write;
        if (doing == Doing::Writing) {
            write = std::async(std::launch::async, [&] { return driver_->Write("\x1f\x1f", 2); });
            device_.AwaitPlaybackStalled();
        }
        device_.LoseServer();
        if (doing == Doing::Writing) {
            EXPECT_EQ(write.get(), EIO);
        }
        EXPECT_EQ(driver_->WaitForInput(-1), WaitResult::HungUp);
        EXPECT_EQ(driver_->WaitForInput(-1), WaitResult::HungUp);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(driver_->Write("\x1f", 1), EIO);
        driver_->Close();
        EXPECT_EQ(device_.OpenStreams(), 0);

        EXPECT_EQ(driver_->Open("audio"), ENODEV) << "the server is still gone";
        device_.Restart();
        ASSERT_EQ(driver_->Open("audio"), 0);
        EXPECT_EQ(driver_->WaitForInput(0), WaitResult::TimedOut);
        device_.ReleasePlayback();
        EXPECT_EQ(driver_->Write("\x1f", 1), 0);
        driver_->Close();
    }
}

TEST_F(SoundPortTest, AFramingTheModemCannotCarryIsRefusedAsAnUnsupportedRate)
{
    const struct {
        std::uint32_t Rate;
        std::uint8_t Bits;
        bool Taken;
    } cases[] = {
        {45, 5, true}, {50, 5, true}, {110, 8, true}, {300, 7, true},
        {0, 5, false}, {9600, 8, false}, {45, 9, false},
    };
    Make();
    ASSERT_EQ(driver_->Open("audio"), 0);
    for (const auto& c : cases) {
        LineSettings s;
        s.BaudRate = c.Rate;
        s.ByteSize = c.Bits;
        EXPECT_EQ(driver_->SetSettings(s), c.Taken ? 0 : EINVAL) << c.Rate << " " << int(c.Bits);
    }
    driver_->Close();
    driver_.reset();

    // Through the port, as the terminal sets a rate: the UART's message for a rate it lacks.
    PortDevices ports;
    ports[0] = "audio";
    auto map = std::make_unique<PortMapDriver>(ports);
    PortMapDriver& portMap = *map;
    map->SetSoundPortFactory([&](std::function<void()>) { return std::make_unique<SoundPortDriver>(device_, audio_); });
    TCommPort port(std::move(map), {});
    port.SetPortNumber(1);
    port.SetBaudRate(45);
    port.SetByteSize(5);
    port.SetStopBits(LineStopBits::OneAndHalf);
    port.OpenPort();
    try {
        port.SetBaudRate(9600);
        ADD_FAILURE() << "9600 Bd taken";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceBaudRate);
        EXPECT_STREQ(e.what(), "Serial Port Device does not support Baud Rate selected.");
    }
    ASSERT_NE(portMap.SoundPort(), nullptr);
    SerialDriver& sound = *portMap.SoundPort();
    LineSettings kept;
    sound.GetSettings(kept);
    EXPECT_EQ(kept.BaudRate, 45u);
    unsigned status = 0;
    ASSERT_EQ(sound.GetModemStatus(status), 0);
    EXPECT_EQ(status, kModemCTS | kModemDSR) << "nothing gates sending";
    device_.ReleasePlayback();
    port.ClosePort();
}

TEST_F(SoundPortTest, DevicesComeFromThePortNameElseFromTheAudioSection)
{
    audio_.InputDevice = "mic";
    audio_.OutputDevice = "speaker";
    const struct {
        const char* Name;
        std::vector<std::string> Opened;
    } cases[] = {
        {"audio", {"in:mic", "out:speaker"}},
        {"audio:", {"in:mic", "out:speaker"}},
        {"audio:rig.in", {"in:rig.in", "out:speaker"}},
        {"audio:rig.in,rig.out", {"in:rig.in", "out:rig.out"}},
        {"audio:,rig.out", {"in:mic", "out:rig.out"}},
    };
    for (const auto& c : cases) {
        FakeSoundDevice server;
        SoundPortDriver port(server, audio_, {}, clock_);
        ASSERT_EQ(port.Open(c.Name), 0) << c.Name;
        EXPECT_EQ(server.Opened(), c.Opened) << c.Name;
        server.ReleasePlayback();
        port.Close();
    }
}

TEST_F(SoundPortTest, APortThatCannotOpenSaysWhyAndHoldsNothing)
{
    device_.Lacks("gone.out");
    const struct {
        const char* Name;
        int Error;
        const char* Why;
    } cases[] = {
        {"audio:a,b,c", EINVAL, "at most two devices"},
        {"audio:rig.in,gone.out", ENODEV, "no such device: gone.out"},
        {"audio:rig.in?fsk=/dev/ttyUSB0", ENODEV, "?fsk="},  // no serial factory given
    };
    Make();
    for (const auto& c : cases) {
        EXPECT_EQ(driver_->Open(c.Name), c.Error) << c.Name;
        EXPECT_NE(driver_->OpenProblem().find(c.Why), std::string::npos) << c.Name << ": " << driver_->OpenProblem();
        EXPECT_EQ(device_.OpenStreams(), 0) << c.Name;
        EXPECT_EQ(driver_->WaitForInput(0), WaitResult::HungUp) << "a closed port is no line";
    }
}

TEST_F(SoundPortTest, AnFskPortSendsOnItsSerialDeviceAndReceivesFromTheSoundCard)
{
    audio_.Squelch = 0;
    testkit::ScriptedDriver scripted;
    testkit::ScriptedDriver* serial = &scripted;
    Make([&] { return std::make_unique<testkit::ForwardingDriver>(scripted); });
    ASSERT_EQ(driver_->Open("audio:rig.in?fsk=/dev/ttyUSB0"), 0);
    EXPECT_EQ(device_.Opened(), std::vector<std::string>{"in:rig.in"}) << "no audio out";
    EXPECT_TRUE(serial->CallMade("Open /dev/ttyUSB0"));

    LineSettings s;
    s.BaudRate = 45;
    s.ByteSize = 5;
    s.StopBits = LineStopBits::OneAndHalf;
    ASSERT_EQ(driver_->SetSettings(s), 0);
    EXPECT_TRUE(serial->CallMade("SetSettings")) << "the device's own UART is programmed";
    EXPECT_EQ(driver_->Write("\x14\x05", 2), 0);
    EXPECT_EQ(serial->Written(), "\x14\x05");
    serial->SetCTS(false);
    unsigned status = kModemCTS;
    ASSERT_EQ(driver_->GetModemStatus(status), 0);
    EXPECT_EQ(status & kModemCTS, 0u) << "the device's own CTS";

    device_.Capture(Fsk("\x1f\x0a"));
    device_.AwaitCaptureDrained();
    driver_->Close();
    EXPECT_EQ(ReadAll(*driver_), "\x1f\x0a");
    EXPECT_TRUE(serial->CallMade("Close"));
}

TEST_F(SoundPortTest, TheTuningFeedMakesRowsOnlyForADisplayThatTakesThem)
{
    Make();
    ASSERT_EQ(driver_->Open("audio"), 0);
    device_.Capture(Fsk(Codes()));
    device_.AwaitCaptureDrained();
    EXPECT_TRUE(driver_->TakeSpectrumRows().empty()) << "nobody asked";

    device_.Capture(Fsk(Codes()));
    device_.AwaitCaptureDrained();
    driver_->Close();
    const auto rows = driver_->TakeSpectrumRows();
    ASSERT_GT(rows.size(), 10u);
    for (const auto& row : rows) ASSERT_EQ(row.size(), TuningSpectrum::kBins);
    // The mark and space tones stand out of the rows (2125 and 2295 Hz, in 10 Hz bins).
    std::vector<float> loudest(TuningSpectrum::kBins, -1000.0f);
    for (const auto& row : rows)
        for (std::size_t k = 0; k < row.size(); ++k) loudest[k] = std::max(loudest[k], row[k]);
    const float mark = loudest[212], between = loudest[221], space = loudest[229];
    EXPECT_GT(mark, between + 10);
    EXPECT_GT(space, between + 10);
    EXPECT_GT(driver_->SignalQuality(), 4.0);

    const ModemTones moved{1275, 200, true};
    driver_->SetTones(moved);
    EXPECT_EQ(driver_->Tones(), moved);
}

TEST_F(SoundPortTest, TheReadoutsFallBackOnceNoAudioComesAndScopePointsAreMadeOnlyWhenTaken)
{
    Make();
    ASSERT_EQ(driver_->Open("audio"), 0);
    device_.Capture(Fsk(Codes()));
    device_.AwaitCaptureDrained();
    EXPECT_TRUE(driver_->TakeScopePoints().empty()) << "nobody asked";
    device_.Capture(Fsk(Codes()));
    device_.AwaitCaptureDrained();
    // Closed, the capture thread hands nothing more on: as an input that stopped delivering.
    driver_->Close();
    EXPECT_GT(driver_->TakeScopePoints().size(), 100u);
    EXPECT_GT(driver_->SignalQuality(), 4.0);
    EXPECT_TRUE(driver_->SquelchOpen());
    clock_.Advance(LiveReadouts::kSilentAfter - std::chrono::milliseconds(1));
    EXPECT_GT(driver_->SignalQuality(), 4.0) << "a late look is no silence";
    clock_.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(driver_->SignalQuality(), 0.0);
    EXPECT_EQ(driver_->AfcOffsetHz(), 0.0);
    EXPECT_FALSE(driver_->SquelchOpen());
}

TEST_F(SoundPortTest, TheBrowserRunsWhileAskedAndAChosenRateIsTheReceiversOwn)
{
    const std::string text = "CQ DE G4ABC G4ABC K ";
    const std::vector<testkit::RttySender> station{{{1000, 425, false}, 75, 15, 0.2, 1e9, text}};
    Make();
    ASSERT_EQ(driver_->Open("audio"), 0);
    device_.Capture(testkit::RttyBand(kSoundRate, 4, station, 3));
    device_.AwaitCaptureDrained();
    EXPECT_TRUE(driver_->TakeBrowserUpdate().Signals.empty()) << "nobody asked";

    driver_->SetBrowsing(true);
    device_.Capture(testkit::RttyBand(kSoundRate, 6, station, 4));
    device_.AwaitCaptureDrained();
    const auto update = driver_->TakeBrowserUpdate();
    ASSERT_EQ(update.Signals.size(), 1u);
    EXPECT_EQ(update.Signals[0].Tones.ShiftHz, 425);
    EXPECT_DOUBLE_EQ(update.Signals[0].Baud, 75);
    ASSERT_FALSE(update.Codes.empty());

    // The main receiver on that station: its tones and, while the line stays at 45.45 Bd,
    // its rate.
    driver_->SetTones(update.Signals[0].Tones);
    driver_->SetReceiveBaud(75);
    ReadAll(*driver_);
    device_.Capture(testkit::RttyBand(kSoundRate, 6, station, 5));
    device_.AwaitCaptureDrained();
    driver_->Close();
    EXPECT_NE(ReadAll(*driver_).find(BaudotEncoder().EncodeTransmitText(text + text)), std::string::npos);
}

TEST_F(SoundPortTest, AutoShiftAndRateTakeThoseOfTheStationUnderTheMarkers)
{
    audio_.AutoShiftRate = true;
    audio_.MarkHz = 1000;  // 170 Hz shift set; the station keys 425 Hz at 50 Bd
    Make();
    ASSERT_EQ(driver_->Open("audio"), 0);
    const std::string text = "QST DE W1AW QST ";
    device_.Capture(testkit::RttyBand(kSoundRate, 14, {{{1005, 425, false}, 50, 15, 0.2, 1e9, text}}, 6));
    device_.AwaitCaptureDrained();
    driver_->Close();
    EXPECT_EQ(driver_->Tones().ShiftHz, 425);
    EXPECT_NEAR(driver_->Tones().MarkHz, 1005, 8);  // the AFC does the rest
    BaudotDecoder decoder;
    const std::string got = decoder.DecodeReceivedText(ReadAll(*driver_), DecodeOptions{true, false});
    EXPECT_NE(got.find(text + text), std::string::npos) << got;
}

} // namespace
} // namespace zorvek
