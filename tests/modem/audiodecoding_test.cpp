// A recording decoded for standard output: the receive path's rules from the settings,
// the framing from the arguments and settings, and the arguments it refuses.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codes/baudotencoder.h"
#include "modem/audiodecoding.h"
#include "modem/audiofile.h"
#include "modem/fskmodulator.h"
#include "settings/settingsio.h"
#include "support/tempdir.h"

namespace zorvek {
namespace {

// Renders half a second before anything is queued, then the bytes, then a quarter of a second
// more, so the text does not touch either end of the recording. One modulator does both calls, so
// the second carries on where the first stopped.
void WriteTransmission(const std::string& path, const std::string& bytes, double rate, const ModemTones& tones,
                       const ModemFraming& framing)
{
    FskModulator modulator(rate, tones, framing);
    std::vector<float> audio(static_cast<std::size_t>(rate / 2));
    modulator.Render(audio.data(), audio.size());
    modulator.Queue(bytes);
    const std::size_t start = audio.size();
    // PendingSamples covers what Queue has just added, so it is asked after it. The resize may
    // move the buffer, so start is kept as an index and data() is taken again below.
    audio.resize(start + modulator.PendingSamples() + static_cast<std::size_t>(rate / 4));
    modulator.Render(audio.data() + start, audio.size() - start);
    WriteAudioFile(path, {rate, audio}, AudioFileFormat::Wav16);
}

struct Outcome {
    int exitCode;
    std::string out, err;
};

// RunDecodeAudio writes to C streams, so temporary files catch its output. They are rewound after
// the run, read back into the outcome and closed, which also deletes them.
Outcome Decode(const AudioDecodeRequest& request, const TerminalSettings& settings)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome r{RunDecodeAudio(request, settings, out, err, "zorvek"), {}, {}};
    for (auto [file, text] : {std::pair{out, &r.out}, std::pair{err, &r.err}}) {
        std::rewind(file);
        // c is an int because EOF lies outside the range of a byte; held in a char, it could be
        // confused with 0xFF.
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
    // USOS ON returns to letters at the space after 12, so codes 1 and 10 show as ER; 12 itself
    // stays right, as a FIGS follows the first space. PrintShift ON shows that FIGS as '>', and
    // just once: the second group brings no shift of its own.
    const struct {
        const char* usos;
        const char* printShift;
        const char* shown;
    } cases[] = {
        {"OFF", "OFF", "CQ 12 34\n"},
        {"ON", "OFF", "CQ 12 ER\n"},
        {"OFF", "ON", "CQ >12 34\n"},
    };
    for (const auto& c : cases) {
        TerminalSettings settings = SettingsBeforeLoading();
        settings.USOS = c.usos;
        settings.PrintShift = c.printShift;
        AudioDecodeRequest request;
        // Tones and framing stay at the request's defaults, which have to agree with those the
        // recording was made with.
        request.File = wav;
        const Outcome r = Decode(request, settings);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.shown) << c.usos << c.printShift;
        EXPECT_EQ(r.err, "");
    }
}

TEST(DecodeAudio, AsciiTakesItsFramingFromTheSettings)
{
    testkit::TempDir dir;
    const std::string flac = dir.File("ascii.flac");
    const ModemTones tones{1275, 850, true};
    // The decoder is told this from two places: speed and tones come with the request, data bits
    // and parity from the settings. All four are set below to match the recording.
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
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Hello, World!\n");
    // With odd parity set, every character has a parity error: nothing shows.
    settings.ASCIIParity = "ODD";
    // Same recording, same request: the empty output comes from the changed setting alone, which
    // shows that the parity setting reaches the receiver.
    r = Decode(request, settings);
    EXPECT_EQ(r.out, "");
}

TEST(DecodeAudio, AnUnreadableFileIsOneLineAndExitCode1)
{
    testkit::TempDir dir;
    std::FILE* text = std::fopen(dir.File("notes.wav").c_str(), "w");
    std::fputs("not audio at all\n", text);
    std::fclose(text);
    // Three ways to fail: no file, a file whose content belies its name, and a directory. The test
    // leaves the wording of the reason open and checks the text before it and the single newline.
    for (const std::string& name : {dir.File("missing.wav"), dir.File("notes.wav"), dir.path().string()}) {
        AudioDecodeRequest request;
        request.File = name;
        const Outcome r = Decode(request, SettingsBeforeLoading());
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("zorvek: cannot read audio file '" + name + "': ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(DecodeAudio, RefusesArgumentsItCannotUse)
{
    // The first argument is the option itself. 1200 is a number but outside 50 to 1000 Hz, so it
    // gets another message than "wide", which is no number.
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"--decode-audio"}, "option '--decode-audio' needs a file"},
        {{"--decode-audio", "a.wav", "--mark"}, "option '--mark' needs a value"},
        {{"--decode-audio", "a.wav", "--shift", "wide"}, "option '--shift' needs a number, not 'wide'"},
        {{"--decode-audio", "a.wav", "--shift", "1200"}, "--decode-audio: the shift must be between 50 and 1000 Hz"},
        {{"--decode-audio", "a.wav", "b.wav"}, "--decode-audio takes one file, not also 'b.wav'"},
        {{"--decode-audio", "a.wav", "--speed", "45"}, "unknown option '--speed' for --decode-audio"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDecodeAudio(c.args).Problem, c.problem);

    // The file name may stand between the options; it is known by following no option that takes a
    // value.
    const AudioDecodeCommand ok =
        ParseDecodeAudio({"--decode-audio", "--mark", "1275", "a.flac", "--shift", "850", "--baud", "45", "--reverse"});
    EXPECT_EQ(ok.Problem, "");
    EXPECT_EQ(ok.Request.File, "a.flac");
    EXPECT_EQ(ok.Request.Tones.MarkHz, 1275);
    // With --reverse the space tone lies below the mark by the shift: 1275 - 850 = 425 Hz.
    EXPECT_EQ(ok.Request.Tones.SpaceHz(), 425);
    EXPECT_EQ(ok.Request.Baud, 45.45);  // the terminal's 45 is the teleprinter speed
}

} // namespace
} // namespace zorvek
