// The built terminal started as a user would from a shell, without any display: --help,
// --version and --decode-audio must answer before Qt looks for one, and a bad command line
// is refused.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codes/baudotencoder.h"
#include "modem/audiofile.h"
#include "modem/fskmodulator.h"
#include "receive/audiodecoding.h"
#include "system/commandline.h"
#include "support/rttyband.h"
#include "support/tempdir.h"

namespace zorvek {
namespace {

struct Outcome {
    int ExitCode = -1;  // -1: ended by a signal (an abort for want of a display, say)
    std::string Out, Err;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Outcome RunProgram(const std::vector<std::string>& args)
{
    testkit::TempDir dir;
    const std::string out = dir.File("out"), err = dir.File("err");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(ZORVEK_PROGRAM)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // No DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM: a QApplication would abort here.
    const std::string home = "HOME=" + dir.path().string();
    char* env[] = {const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>(home.c_str()), nullptr};

    Outcome o;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, ZORVEK_PROGRAM, &files, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(spawned, 0) << ZORVEK_PROGRAM;
    if (spawned != 0) return o;
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) o.ExitCode = WEXITSTATUS(status);
    o.Out = ReadFile(out);
    o.Err = ReadFile(err);
    return o;
}

TEST(BuiltProgram, AnswersHelpAndVersionWithoutADisplay)
{
    const Outcome version = RunProgram({"--version"});
    EXPECT_EQ(version.ExitCode, 0) << version.Err;
    EXPECT_EQ(version.Out, VersionOutput());
    EXPECT_EQ(version.Err, "");

    const Outcome help = RunProgram({"--help"});
    EXPECT_EQ(help.ExitCode, 0) << help.Err;
    const AnsweringCommand decodeAudio = DecodeAudioCommand();
    EXPECT_EQ(help.Out, HelpText("zorvek", &decodeAudio));
    EXPECT_EQ(help.Err, "");
}

TEST(BuiltProgram, RefusesWhatItDoesNotKnowWithCode2)
{
    const struct { std::vector<std::string> Args; const char* Said; } cases[] = {
        {{"--frobnicate"}, "zorvek: unknown option '--frobnicate'\n"},
        {{"capture.txt"}, "zorvek: unexpected argument 'capture.txt'"},
        {{"-platform", "offscreen", "-x"}, "zorvek: unknown option '-x'\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = RunProgram(c.Args);
        EXPECT_EQ(o.ExitCode, 2) << c.Said;
        EXPECT_EQ(o.Out, "") << c.Said;
        EXPECT_EQ(o.Err.rfind(c.Said, 0), 0u) << o.Err;
        EXPECT_NE(o.Err.find("Try 'zorvek --help'"), std::string::npos) << o.Err;
    }
}

} // namespace
} // namespace zorvek

// --decode-audio, answered like --help before any display is looked for.
namespace zorvek {
namespace {

TEST(BuiltProgram, DecodesARecordingToStandardOutput)
{
    testkit::TempDir dir;
    const std::string wav = dir.File("rtty.wav");
    // Letters only: no shift code, so the settings file's USOS and PrintShift cannot matter.
    const std::string text = "RYRY THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG\r\nCQ CQ DE ZORVEK K\r\n";
    const ModemTones tones{1585, 170, true};
    FskModulator modulator(48000, tones, ModemFraming::Baudot());
    std::vector<float> audio(24000);
    modulator.Render(audio.data(), audio.size());
    modulator.Queue(BaudotEncoder().EncodeTransmitText(text));
    audio.resize(audio.size() + modulator.PendingSamples() + 24000);
    modulator.Render(audio.data() + 24000, audio.size() - 24000);
    WriteAudioFile(wav, {48000, audio}, AudioFileFormat::Wav16);

    const Outcome o = RunProgram({"--decode-audio", wav, "--mark", "1585", "--reverse"});
    EXPECT_EQ(o.ExitCode, 0) << o.Err;
    EXPECT_EQ(o.Out, "RYRY THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG\nCQ CQ DE ZORVEK K\n");
    EXPECT_EQ(o.Err, "");
}

TEST(BuiltProgram, DecodeAudioErrorsAreOneLine)
{
    testkit::TempDir dir;
    const std::string missing = dir.File("missing.flac");
    const Outcome unreadable = RunProgram({"--decode-audio", missing});
    EXPECT_EQ(unreadable.ExitCode, 1);
    EXPECT_EQ(unreadable.Out, "");
    EXPECT_EQ(unreadable.Err.rfind("zorvek: cannot read audio file '" + missing + "': ", 0), 0u) << unreadable.Err;
    EXPECT_EQ(std::count(unreadable.Err.begin(), unreadable.Err.end(), '\n'), 1) << unreadable.Err;

    const Outcome usage = RunProgram({"--decode-audio", missing, "--baud"});
    EXPECT_EQ(usage.ExitCode, 2);
    EXPECT_EQ(usage.Err.rfind("zorvek: option '--baud' needs a value\n", 0), 0u) << usage.Err;
}

TEST(BuiltProgram, DecodesEverySignalOfARecordingWithAll)
{
    testkit::TempDir dir;
    const std::string wav = dir.File("band.wav");
    // Two stations of other rates and shifts, one of them with space below mark.
    const std::vector<testkit::RttySender> senders{
        {{800, 170, false}, 45.45, 10, 0.5, 1e9, "CQ CQ DE DL1ABC PSE K "},
        {{2400, 850, true}, 75, 10, 2.0, 1e9, "QST QST DE W1AW "},
    };
    WriteAudioFile(wav, {8000, testkit::RttyBand(8000, 14, senders)}, AudioFileFormat::Wav16);

    const Outcome o = RunProgram({"--decode-audio", wav, "--all"});
    EXPECT_EQ(o.ExitCode, 0) << o.Err;
    EXPECT_EQ(o.Err, "");
    // Each block's heading: the mark as measured (within a few hertz), shift and rate.
    auto heading = [&o](const std::string& after, double mark) {
        const auto at = o.Out.find(after);
        if (at == std::string::npos) return at;
        const auto start = o.Out.rfind("== ", at);
        EXPECT_NEAR(std::stod(o.Out.substr(start + 3, at - start - 3)), mark, 3) << o.Out;
        return start;
    };
    const auto first = heading(" Hz mark, 170 Hz shift, 45.45 Bd, from ", 800);
    const auto second = heading(" Hz mark, 850 Hz shift (space below), 75.00 Bd, from ", 2400);
    ASSERT_EQ(first, 0u) << o.Out;
    ASSERT_NE(second, std::string::npos) << o.Out;
    EXPECT_EQ(o.Out.substr(second - 2, 2), "\n\n") << "a blank line between blocks";
    // Each block holds its own station's text from its first words, and only that.
    const std::string a = o.Out.substr(first, second - first), b = o.Out.substr(second);
    EXPECT_NE(a.find("\nCQ CQ DE DL1ABC PSE K CQ CQ DE DL1ABC PSE K"), std::string::npos) << a;
    EXPECT_NE(b.find("\nQST QST DE W1AW QST QST DE W1AW"), std::string::npos) << b;
    EXPECT_EQ(a.find("W1AW"), std::string::npos) << a;
    EXPECT_EQ(b.find("DL1ABC"), std::string::npos) << b;

    // Noise alone: nothing.
    const std::string noise = dir.File("noise.wav");
    WriteAudioFile(noise, {8000, testkit::RttyBand(8000, 30, {})}, AudioFileFormat::Wav16);
    const Outcome quiet = RunProgram({"--decode-audio", noise, "--all"});
    EXPECT_EQ(quiet.ExitCode, 0) << quiet.Err;
    EXPECT_EQ(quiet.Out, "");

    // The tones and rate are what --all finds: it takes none.
    const Outcome usage = RunProgram({"--decode-audio", wav, "--all", "--mark", "1275"});
    EXPECT_EQ(usage.ExitCode, 2);
    EXPECT_NE(usage.Err.find("--all finds each signal's tones and rate"), std::string::npos) << usage.Err;
}

} // namespace
} // namespace zorvek
