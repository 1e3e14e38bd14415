/*
 * Turns the arguments after --decode-audio into a request and carries it out on a recording.
 * Parsing gathers either a request or the reason for refusing it; running reads the file piece by
 * piece, feeds the samples to a demodulator or, with --all, to a signal browser, and turns the
 * codes that come back into display text. Decoders live as long as the recording, because Baudot
 * shifts carry over from one piece to the next. Both ways end with a flush for the last
 * characters, put warnings on the error stream after the text, and return 0 or 1.
 */
#include "receive/audiodecoding.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "codes/baudotdecoder.h"
#include "settings/settingsio.h"
#include "system/installpaths.h"
#include "link/linecode.h"
#include "modem/audiofile.h"
#include "modem/fskdemodulator.h"
#include "modem/modem.h"
#include "modem/signalbrowser.h"
#include "receive/displayfilter.h"

namespace zorvek {

namespace {

// True when the whole text is one finite number: "45.45" passes, "45x" leaves the end pointer
// short of the text's end. errno is cleared first because strtod sets it on a range error but
// never resets it. The value may be overwritten even when the answer is false.
bool Number(const std::string& text, double& value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // strtod also reads "nan" and "inf": no setting takes them.
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value);
}

} // namespace

AudioDecodeCommand ParseDecodeAudio(const std::vector<std::string>& args)
{
    AudioDecodeCommand c;
    // Hands back a copy of what was parsed so far with the reason filled in, so a caller has to
    // look at Problem before using Request.
    auto refuse = [&c](std::string problem) {
        c.Problem = std::move(problem);
        return c;
    };
    // Kept apart from Request.Baud, where 0 stands for the default rate: "--baud 0" must be
    // checked as a rate of 0, not pass as if nothing had been given.
    bool baudGiven = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--reverse") {
            c.Request.Tones.Reverse = true;
        } else if (arg == "--ascii") {
            c.Request.Ascii = true;
        } else if (arg == "--all") {
            c.Request.All = true;
        } else if (arg == "--mark" || arg == "--shift" || arg == "--baud") {
            if (i + 1 == args.size()) return refuse("option '" + arg + "' needs a value");
            double value = 0;
            // The index moves on to the value here, so the loop does not meet it again as an
            // option or a file; arg still refers to the option's name for the message. A negative
            // number is read as a value too and left to the settings check below.
            if (!Number(args[++i], value)) return refuse("option '" + arg + "' needs a number, not '" + args[i] + "'");
            if (arg == "--mark") c.Request.Tones.MarkHz = value;
            if (arg == "--shift") c.Request.Tones.ShiftHz = value;
            if (arg == "--baud") c.Request.Baud = LineRateBaud(value), baudGiven = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return refuse("unknown option '" + arg + "' for --decode-audio");
        } else if (c.Request.File.empty()) {
            // A lone "-" also ends up here, being too short for an option, and is taken as a file
            // name.
            c.Request.File = arg;
        } else {
            return refuse("--decode-audio takes one file, not also '" + arg + "'");
        }
    }
    if (c.Request.File.empty()) return refuse("option '--decode-audio' needs a file");
    // Tones and rate are found for each signal; ASCII is no teleprinter traffic to find.
    const bool tuned = c.Request.Tones != ModemTones{} || baudGiven || c.Request.Ascii;
    // Tones are compared by value, so a tone option that repeats its default passes with --all,
    // while --baud is refused whatever its number.
    if (c.Request.All && tuned)
        return refuse("--decode-audio --all finds each signal's tones and rate: it takes no --mark, --shift, "
                      "--baud, --reverse or --ascii");
    ModemFraming framing;
    // A rate given is checked as given: 0 or -45 is no way of asking for the default.
    framing.Baud = baudGiven ? c.Request.Baud : 45.45;
    // The recording is not open yet, so 8000 serves as the sample rate here; RunDecodeAudio checks
    // again with the file's own rate when a single signal is decoded.
    if (const std::string problem = ModemSettingsProblem(c.Request.Tones, framing, 8000); !problem.empty())
        return refuse("--decode-audio: " + problem);
    return c;
}

// The rates named here are plain text and have to be kept in step with those in DecodeFraming.
std::string DecodeAudioHelp()
{
    return "      --decode-audio FILE [--mark HZ] [--shift HZ] [--baud N] [--reverse] [--ascii]\n"
           "                 decode an RTTY recording (WAV, FLAC, ...; any rate, first channel)\n"
           "                 and print its text, then exit; mark 2125 Hz, shift 170 Hz and\n"
           "                 Baudot at 45.45 Bd unless told (ASCII: 110 Bd, the framing of the\n"
           "                 settings file); --reverse puts space below mark\n"
           "      --decode-audio FILE --all\n"
           "                 print the text of every RTTY signal in the recording, each block\n"
           "                 headed by the signal's mark, shift and rate, found by themselves\n";
}

// A rate of 0 in the request selects the default for the code in use. Baudot takes nothing from
// the settings; ASCII takes its data bits, parity and stop bits from them.
ModemFraming DecodeFraming(const AudioDecodeRequest& request, const TerminalSettings& settings)
{
    if (!request.Ascii) return ModemFraming::Baudot(request.Baud > 0 ? request.Baud : 45.45);
    const LineFraming line = AsciiFraming(settings.ASCIIDataBits, settings.ASCIIParity, settings.ASCIIStopBits);
    ModemFraming f = ModemFraming::Ascii(request.Baud > 0 ? request.Baud : 110.0, line.ByteSize);
    f.Parity = line.Parity.value_or(LineParity::None);
    // Counted in half bits: two stop bits make 4, anything else counts as one stop bit, 2.
    f.StopHalfBits = line.StopBits == LineStopBits::Two ? 4 : 2;
    return f;
}

namespace {

// One block per signal, in the order found, once the whole recording has been read: the
// signals' characters interleave on the air.
int RunDecodeAll(const AudioDecodeRequest& request, const TerminalSettings& settings, std::FILE* out, std::FILE* err,
                 const std::string& program)
{
    const DecodeOptions options = DecodeOptions::FromSettings(settings.USOS, settings.PrintShift);
    // Each signal has its own decoder, since a figures shift received on one must not change the
    // letters of another.
    struct Block {
        BrowsedSignal Signal;
        BaudotDecoder Decoder;
        std::string Text;
    };
    std::map<int, Block> blocks;
    std::uint64_t bad = 0;
    bool cut = false;
    try {
        AudioFileReader reader(request.File);
        SignalBrowser browser(reader.SampleRate());
        auto take = [&] {
            // Signals are entered before their codes are taken, so that a block has its tones and
            // rate for the heading. An id already present keeps the details it was first seen
            // with.
            for (const BrowsedSignal& s : browser.Signals()) blocks.try_emplace(s.Id, Block{s, {}, {}});
            for (auto& [id, codes] : browser.TakeCodes()) {
                Block& b = blocks[id];
                b.Text += b.Decoder.DecodeReceivedText(codes, options);
            }
        };
        std::vector<float> piece(16384);
        while (const std::size_t got = reader.Read(piece.data(), piece.size())) {
            // Each sample checked as the demodulator would: what it takes as silence is counted.
            for (std::size_t i = 0; i < got; ++i)
                if (!std::isfinite(piece[i]) || std::fabs(piece[i]) > FskDemodulator::kMaxSample) piece[i] = 0, ++bad;
            browser.Process(piece.data(), got);
            take();
        }
        // The browser may still hold characters at the end of the recording; the second take is
        // what brings them into the blocks.
        browser.Flush();
        take();
        cut = reader.Cut();
    } catch (const AudioFileError& e) {
        // Nothing has been printed at this point, so a read error halfway drops all the text
        // decoded so far, unlike in RunDecodeAudio.
        std::fprintf(err, "%s: %s\n", program.c_str(), e.what());
        return 1;
    }
    bool written = true;
    for (const auto& [id, b] : blocks) {
        const ModemTones& t = b.Signal.Tones;
        const std::string text = ReceiveDisplayText(b.Text);
        // A blank line goes before each block but the first, and a line end is added when the text
        // lacks one, so every heading starts its own line.
        if (std::fprintf(out, "%s== %.0f Hz mark, %.0f Hz shift%s, %.2f Bd, from %.1f s\n%s%s", id == blocks.begin()->first ? "" : "\n",
                         t.MarkHz, t.ShiftHz, t.Reverse ? " (space below)" : "", b.Signal.Baud,
                         b.Signal.FoundSeconds, text.c_str(), !text.empty() && text.back() == '\n' ? "" : "\n") < 0)
            written = false;
    }
    std::fflush(out);
    if (cut)
        std::fprintf(err, "%s: warning: audio file '%s' is cut short: its data ends before its header says\n",
                     program.c_str(), request.File.c_str());
    if (bad)
        std::fprintf(err,
                     "%s: warning: audio file '%s' has %llu samples that are not numbers or far beyond full "
                     "scale: taken as silence\n",
                     program.c_str(), request.File.c_str(), static_cast<unsigned long long>(bad));
    if (!written || std::ferror(out)) {
        std::fprintf(err, "%s: cannot write the text to standard output\n", program.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int RunDecodeAudio(const AudioDecodeRequest& request, const TerminalSettings& settings, std::FILE* out,
                   std::FILE* err, const std::string& program)
{
    if (request.All) return RunDecodeAll(request, settings, out, err, program);
    const ModemFraming framing = DecodeFraming(request, settings);
    const DecodeOptions options = DecodeOptions::FromSettings(settings.USOS, settings.PrintShift);
    BaudotDecoder decoder;
    bool written = true;
    // Decodes and prints one piece at once. A short write is remembered rather than ending the
    // run, and decides the exit code at the end.
    auto show = [&](const std::string& bytes) {
        if (bytes.empty()) return;
        const std::string text = ReceiveDisplayText(request.Ascii ? AsciiReceiveText(bytes)
                                                                  : decoder.DecodeReceivedText(bytes, options));
        if (!text.empty() && std::fwrite(text.data(), 1, text.size(), out) != text.size()) written = false;
    };
    try {
        AudioFileReader reader(request.File);
        // Thrown as a file error so that the catch below reports it in the same form as an
        // unreadable file.
        if (const std::string problem = ModemSettingsProblem(request.Tones, framing, reader.SampleRate());
            !problem.empty())
            throw AudioFileError("cannot decode audio file '" + request.File + "': " + problem);
        // Through the modem seam, with the receiver as the terminal's [Audio] section sets it
        // (filter width, AFC, squelch, tones used): the file is copied as the window would copy it.
        const std::unique_ptr<Demodulator> demodulator = MakeDemodulator(
            ModemMode::Rtty, reader.SampleRate(), request.Tones, framing, DemodulatorOptionsOf(settings.Audio));
        std::vector<float> piece(16384);
        std::string bytes;
        while (const std::size_t got = reader.Read(piece.data(), piece.size())) {
            bytes.clear();
            demodulator->Process(piece.data(), got, bytes);
            show(bytes);
        }
        bytes.clear();
        demodulator->Flush(bytes);
        show(bytes);
        // Warnings after the text: it is all there is, and it is worth having.
        std::fflush(out);
        if (reader.Cut())
            std::fprintf(err, "%s: warning: audio file '%s' is cut short: its data ends before its header says\n",
                         program.c_str(), request.File.c_str());
        if (const std::uint64_t bad = demodulator->BadSamples())
            std::fprintf(err,
                         "%s: warning: audio file '%s' has %llu samples that are not numbers or far beyond full "
                         "scale: taken as silence\n",
                         program.c_str(), request.File.c_str(), static_cast<unsigned long long>(bad));
    } catch (const AudioFileError& e) {
        // Text decoded before the error is already in the stream's buffer; flushing puts it out
        // ahead of the message.
        std::fflush(out);
        std::fprintf(err, "%s: %s\n", program.c_str(), e.what());
        return 1;
    }
    // Output is buffered, so a full disk may show up only at this flush, after each fwrite has
    // reported success.
    if (std::fflush(out) != 0 || !written || std::ferror(out)) {
        std::fprintf(err, "%s: cannot write the text to standard output\n", program.c_str());
        return 1;
    }
    return 0;
}

// Check and Run each parse the arguments anew. Run does not look at Problem, so it relies on Check
// having returned an empty one for the same arguments.
AnsweringCommand DecodeAudioCommand()
{
    AnsweringCommand command;
    command.Option = "--decode-audio";
    command.Usage = "--decode-audio FILE [options]";
    command.Help = DecodeAudioHelp();
    command.Check = [](const std::vector<std::string>& args) { return ParseDecodeAudio(args).Problem; };
    command.Run = [](const std::vector<std::string>& args, std::FILE* out, std::FILE* err, const std::string& program) {
        // The settings file of the running program, by the rules start-up follows.
        std::error_code ec;
        // With the error code overload a link that cannot be read gives an empty path instead of
        // an exception.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        // The starting values have to be in place first; the file is then loaded over them.
        TerminalSettings settings = SettingsBeforeLoading();
        LoadSettingsFile(RunningIniPlace(self).File, settings);
        return RunDecodeAudio(ParseDecodeAudio(args).Request, settings, out, err, program);
    };
    return command;
}

} // namespace zorvek
