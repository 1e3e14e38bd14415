// A recording decoded for standard output: the receive path's rules from the settings,
// the framing from the arguments and settings, and the arguments it refuses.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "codes/baudotencoder.h"
#include "receive/audiodecoding.h"
#include "modem/audiofile.h"
#include "modem/fskmodulator.h"
#include "settings/settingsio.h"
#include "support/tempdir.h"

#include <sndfile.h>

namespace zorvek {
namespace {

void WriteTransmission(const std::string& path, const std::string& bytes, double rate, const ModemTones& tones,
                       const ModemFraming& framing)
{
    FskModulator modulator(rate, tones, framing);
    std::vector<float> audio(static_cast<std::size_t>(rate / 2));
    modulator.Render(audio.data(), audio.size());
    modulator.Queue(bytes);
    const std::size_t start = audio.size();
    audio.resize(start + modulator.PendingSamples() + static_cast<std::size_t>(rate / 4));
    modulator.Render(audio.data() + start, audio.size() - start);
    WriteAudioFile(path, {rate, audio}, AudioFileFormat::Wav16);
}

struct Outcome {
    int ExitCode;
    std::string Out, Err;
};

Outcome Decode(const AudioDecodeRequest& request, const TerminalSettings& settings)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome r{RunDecodeAudio(request, settings, out, err, "zorvek"), {}, {}};
    for (auto [file, text] : {std::pair{out, &r.Out}, std::pair{err, &r.Err}}) {
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) *text += static_cast<char>(c);
        std::fclose(file);
    }
    return r;
}

TEST(DecodeAudio, ShowsTheTextByTheReceiveSettings)
{
    testkit::TempDir dir;
    const std::string wav = dir.File("rtty.wav");
    // No FIGS after the space (codes 4, then 1 and 10: "34" in figures, "ER" in letters): a
    // receiver that unshifts on space reads the second group as letters. Carriage returns
    // (code 8) never show.
    WriteTransmission(wav, BaudotEncoder().EncodeTransmitText("CQ 12") + "\x04\x01\x0a\x08\x02", 8000,
                      ModemTones{}, ModemFraming::Baudot());
    const struct {
        const char* Usos;
        const char* PrintShift;
        const char* Shown;
    } cases[] = {
        {"OFF", "OFF", "CQ 12 34\n"},
        {"ON", "OFF", "CQ 12 ER\n"},
        {"OFF", "ON", "CQ >12 34\n"},
    };
    for (const auto& c : cases) {
        TerminalSettings settings = SettingsBeforeLoading();
        settings.USOS = c.Usos;
        settings.PrintShift = c.PrintShift;
        AudioDecodeRequest request;
        request.File = wav;
        const Outcome r = Decode(request, settings);
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
        EXPECT_EQ(r.Out, c.Shown) << c.Usos << c.PrintShift;
        EXPECT_EQ(r.Err, "");
    }
}

TEST(DecodeAudio, AsciiTakesItsFramingFromTheSettings)
{
    testkit::TempDir dir;
    const std::string flac = dir.File("ascii.flac");
    const ModemTones tones{1275, 850, true};
    ModemFraming framing = ModemFraming::Ascii(300, 7);
    framing.Parity = LineParity::Even;
    // A FLAC file at 44.1 kHz this time.
    FskModulator modulator(44100, tones, framing);
    std::vector<float> audio(22050);
    modulator.Render(audio.data(), audio.size());
    modulator.Queue("Hello, World!\r\n");
    audio.resize(audio.size() + modulator.PendingSamples() + 22050);
    modulator.Render(audio.data() + 22050, audio.size() - 22050);
    WriteAudioFile(flac, {44100, audio}, AudioFileFormat::Flac16);
    TerminalSettings settings = SettingsBeforeLoading();
    settings.ASCIIDataBits = "7";
    settings.ASCIIParity = "EVEN";
    AudioDecodeRequest request;
    request.File = flac;
    request.Ascii = true;
    request.Baud = 300;
    request.Tones = tones;
    Outcome r = Decode(request, settings);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Hello, World!\n");
    // With odd parity set, every character has a parity error: nothing shows.
    settings.ASCIIParity = "ODD";
    r = Decode(request, settings);
    EXPECT_EQ(r.Out, "");
}

TEST(DecodeAudio, TheReceiverIsSetAsTheAudioSectionSetsIt)
{
    // Five seconds of noise: the squelch holds it back unless [Audio] turns it off.
    testkit::TempDir dir;
    const std::string wav = dir.File("noise.wav");
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    std::vector<float> audio(5 * 8000);
    for (float& x : audio) x = noise(random);
    WriteAudioFile(wav, {8000, audio}, AudioFileFormat::Wav16);
    AudioDecodeRequest request;
    request.File = wav;
    TerminalSettings settings = SettingsBeforeLoading();
    EXPECT_EQ(Decode(request, settings).Out, "");
    settings.Audio.Squelch = 0;
    EXPECT_NE(Decode(request, settings).Out, "");
}

TEST(DecodeAudio, AnUnreadableFileIsOneLineAndExitCode1)
{
    testkit::TempDir dir;
    std::FILE* text = std::fopen(dir.File("notes.wav").c_str(), "w");
    std::fputs("not audio at all\n", text);
    std::fclose(text);
    for (const std::string& name : {dir.File("missing.wav"), dir.File("notes.wav"), dir.path().string()}) {
        AudioDecodeRequest request;
        request.File = name;
        const Outcome r = Decode(request, SettingsBeforeLoading());
        EXPECT_EQ(r.ExitCode, 1) << name;
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err.rfind("zorvek: cannot read audio file '" + name + "': ", 0), 0u) << r.Err;
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    }
}

TEST(DecodeAudio, RefusesArgumentsItCannotUse)
{
    const struct {
        std::vector<std::string> Args;
        const char* Problem;
    } cases[] = {
        {{"--decode-audio"}, "option '--decode-audio' needs a file"},
        {{"--decode-audio", "a.wav", "--mark"}, "option '--mark' needs a value"},
        {{"--decode-audio", "a.wav", "--shift", "wide"}, "option '--shift' needs a number, not 'wide'"},
        {{"--decode-audio", "a.wav", "--shift", "1200"}, "--decode-audio: the shift must be between 50 and 1000 Hz"},
        {{"--decode-audio", "a.wav", "b.wav"}, "--decode-audio takes one file, not also 'b.wav'"},
        {{"--decode-audio", "a.wav", "--speed", "45"}, "unknown option '--speed' for --decode-audio"},
        // A rate given must be one: not 0 or -45 taken for the default, not "nan".
        {{"--decode-audio", "a.wav", "--baud", "0"}, "--decode-audio: the rate must be between 10 and 600 Bd"},
        {{"--decode-audio", "a.wav", "--baud", "-45"}, "--decode-audio: the rate must be between 10 and 600 Bd"},
        {{"--decode-audio", "a.wav", "--baud", "1e9"}, "--decode-audio: the rate must be between 10 and 600 Bd"},
        {{"--decode-audio", "a.wav", "--baud", "nan"}, "option '--baud' needs a number, not 'nan'"},
        {{"--decode-audio", "a.wav", "--mark", "inf"}, "option '--mark' needs a number, not 'inf'"},
        {{"--decode-audio", "a.wav", "--shift", "-nan"}, "option '--shift' needs a number, not '-nan'"},
        {{"--decode-audio", "a.wav", "--mark", "-2125"}, "--decode-audio: the tones must lie between 100 and 3900 Hz"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDecodeAudio(c.Args).Problem, c.Problem);

    const AudioDecodeCommand ok =
        ParseDecodeAudio({"--decode-audio", "--mark", "1275", "a.flac", "--shift", "850", "--baud", "45", "--reverse"});
    EXPECT_EQ(ok.Problem, "");
    EXPECT_EQ(ok.Request.File, "a.flac");
    EXPECT_EQ(ok.Request.Tones.MarkHz, 1275);
    EXPECT_EQ(ok.Request.Tones.SpaceHz(), 425);
    EXPECT_EQ(ok.Request.Baud, 45.45);  // the terminal's 45 is the teleprinter speed
}

// Bad input from a file (or a sound server): one sample that is not a number, or a huge
// one, must not silence the rest of the recording; it is silence, and it is told.
TEST(DecodeAudio, ASampleThatIsNoNumberIsSilenceAndIsTold)
{
    testkit::TempDir dir;
    const std::string wav = dir.File("bad.wav");
    FskModulator modulator(8000, ModemTones{}, ModemFraming::Baudot());
    std::vector<float> audio(4000);
    modulator.Render(audio.data(), audio.size());
    modulator.Queue(BaudotEncoder().EncodeTransmitText("RYRY CQ CQ DE ZORVEK K\r\n"));
    audio.resize(audio.size() + modulator.PendingSamples() + 4000);
    modulator.Render(audio.data() + 4000, audio.size() - 4000);
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1e30f};
    for (const float value : bad) {
        std::vector<float> spoilt = audio;
        spoilt[1000] = value;  // in the lead-in, before the first character
        spoilt[1001] = value;
        WriteAudioFile(wav, {8000, spoilt});
        AudioDecodeRequest request;
        request.File = wav;
        const Outcome r = Decode(request, SettingsBeforeLoading());
        EXPECT_EQ(r.ExitCode, 0) << value;
        EXPECT_EQ(r.Out, "RYRY CQ CQ DE ZORVEK K\n") << value;
        EXPECT_EQ(r.Err, "zorvek: warning: audio file '" + wav +
                             "' has 2 samples that are not numbers or far beyond full scale: taken as silence\n")
            << value;
    }
}

TEST(DecodeAudio, ACutFileDecodesWhatIsThereAndSaysSo)
{
    testkit::TempDir dir;
    const std::string wav = dir.File("cut.wav");
    WriteTransmission(wav, BaudotEncoder().EncodeTransmitText("RYRY CQ CQ DE ZORVEK ZORVEK ZORVEK K"), 8000,
                      ModemTones{}, ModemFraming::Baudot());
    AudioDecodeRequest request;
    request.File = wav;
    const Outcome whole = Decode(request, SettingsBeforeLoading());
    EXPECT_EQ(whole.Err, "");
    // Cut in the middle of the traffic, as a recorder killed mid-way leaves it.
    std::filesystem::resize_file(wav, std::filesystem::file_size(wav) * 6 / 10);
    const Outcome cut = Decode(request, SettingsBeforeLoading());
    EXPECT_EQ(cut.ExitCode, 0);
    EXPECT_GT(cut.Out.size(), 5u);
    EXPECT_EQ(whole.Out.rfind(cut.Out, 0), 0u) << cut.Out;
    EXPECT_LT(cut.Out.size(), whole.Out.size());
    EXPECT_EQ(cut.Err, "zorvek: warning: audio file '" + wav +
                           "' is cut short: its data ends before its header says\n");
}

// A FIFO with nobody writing: the reading gives up after its time limit instead of
// waiting for good (first for the open, then for the data).
TEST(DecodeAudio, AFifoWithoutAWriterIsGivenUpAfterItsTimeLimit)
{
    testkit::TempDir dir;
    const std::string fifo = dir.File("audio.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        AudioFileReader reader(fifo, std::chrono::milliseconds(50));
        ADD_FAILURE() << "opened a FIFO nobody writes to";
    } catch (const AudioFileError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot read audio file '" + fifo + "': no audio came in 0.05 s");
    }
    // With a writer, the FIFO reads as the file would.
    const std::string wav = dir.File("rtty.wav");
    WriteTransmission(wav, BaudotEncoder().EncodeTransmitText("CQ"), 8000, ModemTones{}, ModemFraming::Baudot());
    const AudioRecording file = ReadAudioFile(wav);
    std::thread writer([&] {
        std::ifstream in(wav, std::ios::binary);
        std::ofstream out(fifo, std::ios::binary);  // waits for the reader to open
        out << in.rdbuf();
    });
    std::vector<float> streamed;
    try {
        AudioFileReader reader(fifo, std::chrono::seconds(20));
        std::vector<float> piece(16384);
        while (const std::size_t got = reader.Read(piece.data(), piece.size()))
            streamed.insert(streamed.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    } catch (const AudioFileError& e) {
        ADD_FAILURE() << e.what();
    }
    writer.join();
    EXPECT_EQ(streamed, file.Samples);
}

// A header may claim a thousand channels: reading the first needs no more memory than a
// mono file does. Run in a child whose data segment is capped: a reader that takes a piece
// for every channel cannot get its memory there.
TEST(DecodeAudio, AFileOfManyChannelsNeedsNoMoreMemory)
{
    testkit::TempDir dir;
    const std::string wav = dir.File("wide.wav");
    {
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1024;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(wav.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        std::vector<short> frames(1024 * 100, 1000);
        for (int i = 0; i < 20; ++i) sf_writef_short(f, frames.data(), 100);
        sf_close(f);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the child: the samples read under a cap of 24 MB above what it uses already.
    auto readCapped = [&wav] {
        std::ifstream status("/proc/self/status");
        long dataKb = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmData:", 0) == 0) dataKb = std::stol(line.substr(7));
        const rlim_t cap = static_cast<rlim_t>(dataKb + 24 * 1024) * 1024;
        const rlimit limit{cap, cap};
        ::setrlimit(RLIMIT_DATA, &limit);
        AudioFileReader reader(wav);
        std::vector<float> piece(16384);
        std::size_t samples = 0;
        while (const std::size_t got = reader.Read(piece.data(), piece.size())) samples += got;
        return samples;
    };
    EXPECT_EXIT(std::_Exit(readCapped() == 2000 ? 0 : 3), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace zorvek
