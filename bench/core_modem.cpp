// The RTTY modem measured side by side with an independent one, minimodem (run as a
// program on the same files), then timed.
//
// Quality, Baudot 45.45 Bd, 170 Hz shift, mark 2125 Hz, 8 kHz:
//  - character error rate (edit distance over the Baudot codes, each side's text encoded
//    the same way, so a lost shift costs what it costs on air) against SNR, the noise
//    measured in a 3 kHz bandwidth; sources: our modulator and minimodem --tx;
//  - selective fading: mark and space each times its own Rayleigh envelope (1 Hz Doppler
//    spread), noise at +10 dB;
//  - a signal 40 Hz off the set tones, with and without AFC; pure noise at the default
//    squelch;
//  - a crowded band: a stronger RTTY neighbour a few hundred hertz away, a steady carrier
//    of equal strength just outside the tones (and where the AFC ends up), what is printed
//    after a strong signal stops, the AFC pulling in from 75 Hz and coming back after.
// Speed: the demodulator and modulator as multiples of real time at 8 kHz (counter xRealTime).
//
// Argument: the number of characters of traffic (default 2500).

#include "codes/baudotdecoder.h"
#include "codes/baudotencoder.h"
#include "modem/audiofile.h"
#include "modem/fskdemodulator.h"
#include "modem/fskmodulator.h"
#include "support/charerrors.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Handed to posix_spawn so the child program inherits this process's environment.
extern char** environ;

namespace {

using namespace zorvek;
using zorvek::bench::Codes;
using zorvek::bench::Cer;
using zorvek::bench::EditDistance;

// Minimodem repeats these values as command-line text: 8000, 2125 and 2295, the last being mark
// plus shift. A change here has to be made there too, or the two modems no longer work on the same
// signal.
constexpr double kRate = 8000;
const ModemTones kTones{2125, 170, false};
const ModemFraming kFraming = ModemFraming::Baudot();

// Traffic with many shifts: callsigns, five-letter and five-figure groups, reports,
// times and punctuation. A letter follows every space, so the text reads the same whether
// the receiver unshifts on space or not (minimodem's transmitter counts on it).
std::string Traffic(std::size_t size)
{
    // The fixed seed makes every call produce the same stream, so a shorter text is a prefix of a
    // longer one. CrowdedBandReport relies on this to cut out a part that differs from the wanted
    // text.
    std::mt19937 random(22);
    auto pick = [&](const std::string& set) { return set[random() % set.size()]; };
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", figures = "0123456789";
    std::string text;
    while (text.size() < size) {
        switch (random() % 6) {
        case 0: {  // a callsign
            std::string call;
            call += pick(letters);
            if (random() % 2) call += pick(letters);
            call += pick(figures);
            // One to three closing letters. With one or two letters and a figure in front, a
            // callsign has three to six characters.
            for (unsigned i = 0, n = 1 + random() % 3; i < n; ++i) call += pick(letters);
            text += "DE " + call + " ";
            break;
        }
        case 1:
            for (int i = 0; i < 5; ++i) text += pick(letters);
            text += ' ';
            break;
        case 2:
            text += "NR ";
            for (int i = 0; i < 5; ++i) text += pick(figures);
            text += ' ';
            break;
        case 3: text += "RST 5" + std::string(1, pick("6789")) + "9 "; break;
        // Minutes start at 10 so they always have two digits without padding.
        case 4: text += "AT " + std::to_string(random() % 24) + ":" + std::to_string(10 + random() % 50) + " UTC, "; break;
        default: text += std::string(1, pick(letters)) + pick(figures) + pick("-?/.()") + " "; break;
        }
    }
    // Cuts to the exact length, possibly in the middle of a group.
    text.resize(size);
    return text;
}

// A new decoder for each call, so no shift state carries over from an earlier reception into this
// one.
std::string TextOf(const std::string& codes)
{
    BaudotDecoder decoder;
    return decoder.DecodeReceivedText(codes, DecodeOptions{true, false});
}

// Half a second of idle tone, the text, then another half second: 4000 samples at each end. The
// lead gives a receiver time to settle and the tail lets it finish the last character.
// CrowdedBandReport cuts exactly this tail off again, so the two lengths must stay in step.
std::vector<float> OurTransmission(const std::string& text)
{
    FskModulator modulator(kRate, kTones, kFraming);
    std::vector<float> audio(static_cast<std::size_t>(0.5 * kRate));
    modulator.Render(audio.data(), audio.size());
    modulator.Queue(Codes(text));
    const std::size_t start = audio.size();
    // PendingSamples is asked after Queue, when it covers the text. The resize may move the
    // buffer, so the write pointer is taken from audio.data() afterwards.
    audio.resize(start + modulator.PendingSamples() + static_cast<std::size_t>(0.5 * kRate));
    modulator.Render(audio.data() + start, audio.size() - start);
    return audio;
}

// Runs a whole recording through a new demodulator in one call. Flush follows the last Process to
// bring out what the demodulator still holds, and both add to the same codes string.
std::string OurText(const std::vector<float>& audio, const DemodulatorOptions& options = {})
{
    FskDemodulator demodulator(kRate, kTones, kFraming, options);
    std::string codes;
    demodulator.Process(audio.data(), audio.size(), codes);
    demodulator.Flush(codes);
    return TextOf(codes);
}

// ---- minimodem, a program found on the search path, run with an argument list ----------

std::string FindProgram(const std::string& name)
{
    // Folders are tried in order and the first executable match wins; empty entries are skipped.
    // Without PATH the two standard folders are searched. An empty result means not found, which
    // Minimodem::Present turns into false.
    std::stringstream folders(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return folder + "/" + name;
    return {};
}

// Runs the program with standard input and output tied to files and its messages discarded, and
// blocks until it ends. No shell is involved, so paths and arguments need no quoting.
bool Run(const std::string& program, const std::vector<std::string>& args, const std::string& in,
         const std::string& out)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    // The array points into program and args without copying; both outlive the spawn call. The
    // closing null pointer marks the end of the list.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    // The order matters: pid is valid only after a successful spawn, and status only after waitpid
    // has returned that pid. A signal or a nonzero exit code counts as failure.
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Exchanges audio and text with the program through files of fixed names in folder_. Every call
// overwrites the previous ones, so calls on the same folder must not overlap. Callers check
// Present() first; with no program, or after a failed run, Transmit and Receive return empty
// results.
class Minimodem {
public:
    // ZORVEK_MODEM_REPORT=ours leaves minimodem out: our own figures, quickly.
    explicit Minimodem(std::filesystem::path folder)
        : program_(std::getenv("ZORVEK_MODEM_REPORT") && std::string(std::getenv("ZORVEK_MODEM_REPORT")) == "ours"
                       ? std::string()
                       : FindProgram("minimodem")),
          folder_(std::move(folder))
    {
    }
    bool Present() const { return !program_.empty(); }

    std::vector<float> Transmit(const std::string& text) const
    {
        const std::string in = (folder_ / "tx.txt").string(), wav = (folder_ / "tx.wav").string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the program opens it.
        std::ofstream(in, std::ios::binary) << text;
        if (!Run(program_, {"--tx", "-R", "8000", "-M", "2125", "-S", "2295", "-f", wav, "rtty"}, in,
                 (folder_ / "tx.out").string()))
            return {};
        return ReadAudioFile(wav).Samples;
    }

    // The text minimodem prints for the audio; its line ends are spaces in the traffic.
    std::string Receive(const std::vector<float>& audio) const
    {
        const std::string wav = (folder_ / "rx.wav").string(), out = (folder_ / "rx.txt").string();
        WriteAudioFile(wav, {kRate, audio});
        if (!Run(program_, {"--rx", "-q", "-M", "2125", "-S", "2295", "-f", wav, "rtty"}, "/dev/null", out))
            return {};
        return ReadText(out);
    }

private:
    std::string program_;
    std::filesystem::path folder_;
};

// ---- channels ----------------------------------------------------------------------

double Power(const std::vector<float>& audio)
{
    // The middle, where the transmission is sure to be on.
    const std::size_t from = audio.size() / 10, to = audio.size() - audio.size() / 10;
    // Mean square over the middle 80 %: for 100000 samples, 10000 up to 90000. A steady tone of
    // 0.5 peak gives 0.5 * 0.5 / 2 = 0.125, the figure used elsewhere as the signal power. The
    // audio must not be empty, as the sum is divided by the number of samples.
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(audio[i]) * audio[i];
    return sum / static_cast<double>(to - from);
}

// White Gaussian noise whose power in 3 kHz is the signal's power over SNR.
std::vector<float> WithNoise(std::vector<float> audio, double snrDb, double signalPower, unsigned seed)
{
    // White noise spreads evenly from 0 to 4000 Hz, so its total power is 4000 / 3000 of the part
    // in 3 kHz. A signal power of 0.125 at 10 dB gives 0.0125 in 3 kHz and 0.0167 in all, a
    // standard deviation of about 0.129. The audio comes by value, so the caller's clean signal
    // stays usable, and the same seed repeats the same noise.
    const double noiseIn3k = signalPower / std::pow(10.0, snrDb / 10);
    std::mt19937 random(seed);
    std::normal_distribution<float> gauss(0.0f, static_cast<float>(std::sqrt(noiseIn3k * (kRate / 2) / 3000)));
    for (float& x : audio) x += gauss(random);
    return audio;
}

// A Rayleigh envelope (|complex Gaussian|, mean power 1) with a Gaussian Doppler spectrum
// of 1 Hz two-sigma spread, made at 100 Hz and stretched to the audio rate.
std::vector<float> RayleighEnvelope(std::size_t samples, unsigned seed)
{
    constexpr double kSlowRate = 100, kSigmaHz = 0.5;
    // A Gaussian of 0.5 Hz sigma in frequency is one of 1 / (2 pi * 0.5) = 0.318 s in time, or
    // 31.8 steps at 100 Hz. Cutting at four sigma gives half = 127 and a kernel of 255 values.
    const double sigmaT = kSlowRate / (2 * M_PI * kSigmaHz);
    const int half = static_cast<int>(4 * sigmaT);
    std::vector<double> kernel;
    double norm = 0;
    for (int i = -half; i <= half; ++i) {
        kernel.push_back(std::exp(-0.5 * i * i / (sigmaT * sigmaT)));
        norm += kernel.back() * kernel.back();
    }
    // The two extra points keep envelope[j + 1] inside the array. For 80000 samples there are 1002
    // points, and the last sample, at t = 999.99, reads points 999 and 1000.
    const std::size_t slow = static_cast<std::size_t>(static_cast<double>(samples) / kRate * kSlowRate) + 2;
    std::mt19937 random(seed);
    // Variance 0.5 in each of the real and imaginary parts makes the complex mean power 1.
    // Dividing by the root of the kernel's energy below keeps it 1 after filtering, so fading
    // leaves the average signal power unchanged.
    std::normal_distribution<double> gauss(0.0, std::sqrt(0.5));
    // Longer than the envelope by the kernel's length, so white[i + k] stays in range up to the
    // last point and no edge needs special treatment.
    std::vector<std::complex<double>> white(slow + kernel.size());
    for (auto& w : white) w = {gauss(random), gauss(random)};
    std::vector<double> envelope(slow);
    for (std::size_t i = 0; i < slow; ++i) {
        std::complex<double> sum;
        for (std::size_t k = 0; k < kernel.size(); ++k) sum += kernel[k] * white[i + k];
        envelope[i] = std::abs(sum) / std::sqrt(norm);
    }
    std::vector<float> out(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        // Each slow step covers 80 audio samples, bridged by a straight line; sample 120 has t =
        // 1.5 and lies halfway between points 1 and 2.
        const double t = static_cast<double>(i) / kRate * kSlowRate;
        const auto j = static_cast<std::size_t>(t);
        out[i] = static_cast<float>(envelope[j] + (t - j) * (envelope[j + 1] - envelope[j]));
    }
    return out;
}

// Phase-continuous FSK with the mark and the space tone kept apart, each faded on its own.
std::vector<float> FadedTransmission(const std::string& text, unsigned seed)
{
    const std::string codes = Codes(text);
    const double bit = kRate / kFraming.Baud;
    std::vector<int> marks;  // per sample: 1 mark, 0 space
    auto hold = [&](int mark, double bits) {
        const double end = static_cast<double>(marks.size()) + bits * bit;
        while (static_cast<double>(marks.size()) < end) marks.push_back(mark);
    };
    hold(1, 0.5 * kFraming.Baud);
    // The unrounded end of the last bit. A bit lasts about 176.02 samples; rounding each one by
    // itself would add up to a wrong line speed over a long text, while filling up to this running
    // total keeps every edge within a sample of its true place.
    double exact = static_cast<double>(marks.size());
    for (const char c : codes) {
        auto bitOut = [&](int mark, double bits) {
            exact += bits * bit;
            while (static_cast<double>(marks.size()) < exact) marks.push_back(mark);
        };
        // One code on the line: a start bit of space, five data bits with the lowest first, then
        // one and a half bits of mark.
        bitOut(0, 1);
        for (int i = 0; i < 5; ++i) bitOut((c >> i) & 1, 1);
        bitOut(1, 1.5);
    }
    hold(1, 0.5 * kFraming.Baud);
    // Mark and space take seed and seed + 1, so a caller wanting an independent channel must move
    // its seed by at least two.
    const auto markFade = RayleighEnvelope(marks.size(), seed), spaceFade = RayleighEnvelope(marks.size(), seed + 1);
    std::vector<float> audio(marks.size());
    double phase = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const float tone = 0.5f * static_cast<float>(std::sin(phase));
        audio[i] = tone * (marks[i] ? markFade[i] : spaceFade[i]);
        // One phase runs on through both tones and only its step changes, so there is no jump in
        // the waveform's phase where a bit changes.
        phase += 2 * M_PI * (marks[i] ? kTones.MarkHz : kTones.SpaceHz()) / kRate;
    }
    return audio;
}

// Our modulator's signal with its own text on other tones, `levelDb` relative to the
// wanted one (the same 0.5 peak), as long as `samples`.
std::vector<float> OtherSignal(const std::string& text, const ModemTones& tones, double levelDb, std::size_t samples)
{
    // Decibels of amplitude: +20 dB makes the peak 5.0 and +10 dB about 1.58. Text that does not
    // fit into the requested samples is simply not rendered.
    FskModulator modulator(kRate, tones, kFraming, static_cast<float>(0.5 * std::pow(10.0, levelDb / 20)));
    modulator.Queue(Codes(text));
    std::vector<float> audio(samples);
    modulator.Render(audio.data(), audio.size());
    return audio;
}

// The result keeps a's length: a longer b is cut, and a shorter one leaves the rest of a as it
// was.
std::vector<float> Sum(std::vector<float> a, const std::vector<float>& b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] += b[i];
    return a;
}

// ---- the crowded band ------------------------------------------------------------------

void CrowdedBandReport(const std::string& text, const Minimodem& minimodem)
{
    const double center = (kTones.MarkHz + kTones.SpaceHz()) / 2;
    // The later parts take pieces of this text, the last one 40 characters from position 300, so
    // the traffic should hold at least 340 characters; substr throws std::out_of_range when the
    // text is shorter than 300.
    const std::string wantedText = text.substr(0, std::min<std::size_t>(text.size(), 1000));
    const auto wanted = OurTransmission(wantedText);
    // Measured on the wanted signal alone and used for every noise level below, so a neighbour or
    // carrier does not count towards the signal-to-noise ratio.
    const double power = Power(wanted);
    // The same generator would begin with the wanted text, so that much is skipped. For 1000
    // wanted characters the neighbour sends characters 1000 to 2999.
    const std::string otherText = Traffic(3 * wantedText.size()).substr(wantedText.size());

    std::printf("\nA stronger RTTY neighbour, the wanted signal at +10 dB SNR (CER %%; goal <= 1 %%)\n");
    const struct {
        double AwayHz, StrongerDb;
    } neighbours[] = {{300, 20}, {-300, 20}, {250, 10}, {-250, 10}, {400, 30}, {-400, 30}};
    for (const auto& n : neighbours) {
        // AwayHz is counted between the centres of the two tone pairs. Our centre is 2210 Hz, so
        // +300 puts the neighbour's mark at 2425 and its space at 2595 Hz. The 1000 added to
        // AwayHz in the noise seed keeps the value positive before it becomes unsigned.
        const ModemTones other{center + n.AwayHz - kTones.ShiftHz / 2, kTones.ShiftHz, false};
        const auto channel = WithNoise(Sum(wanted, OtherSignal(otherText, other, n.StrongerDb, wanted.size())), 10,
                                       power, 300 + static_cast<unsigned>(n.AwayHz + 1000));
        const double ours = Cer(wantedText, OurText(channel));
        std::printf("  %+4.0f Hz, %+3.0f dB: ours %6.2f %%", n.AwayHz, n.StrongerDb, ours);
        if (minimodem.Present()) std::printf(", minimodem %6.2f %%", Cer(wantedText, minimodem.Receive(channel)));
        std::printf("  %s\n", ours <= 1.0 ? "met" : "NOT met");
    }

    std::printf("\nA steady carrier as strong as the signal outside the tones, +10 dB SNR (goal <= 1 %%, AFC stays)\n");
    for (const double outside : {30.0, 45.0, 75.0, 100.0, 150.0}) {
        for (const double hz : {kTones.SpaceHz() + outside, kTones.MarkHz - outside}) {
            std::vector<float> carrier(wanted.size());
            // A sine's mean power is half its squared peak, so this gives the carrier the measured
            // signal power: 0.125 needs a peak of 0.5.
            const double amplitude = std::sqrt(2 * power);
            for (std::size_t i = 0; i < carrier.size(); ++i)
                carrier[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / kRate));
            const auto channel = WithNoise(Sum(wanted, carrier), 10, power, 400 + static_cast<unsigned>(hz));
            FskDemodulator demodulator(kRate, kTones, kFraming);
            std::string codes;
            double worstAfc = 0;
            // Fed in blocks of 100 ms so the AFC can be read after each one. The largest excursion
            // is kept, since a reading at the end alone would miss a pull towards the carrier that
            // was later undone.
            for (std::size_t at = 0; at < channel.size(); at += 800) {
                demodulator.Process(channel.data() + at, std::min<std::size_t>(800, channel.size() - at), codes);
                worstAfc = std::max(worstAfc, std::fabs(demodulator.AfcOffsetHz()));
            }
            demodulator.Flush(codes);
            const double ours = Cer(wantedText, TextOf(codes));
            std::printf("  carrier at %4.0f Hz: ours %6.2f %% (AFC at most %4.1f Hz off)", hz, ours, worstAfc);
            if (minimodem.Present()) std::printf(", minimodem %6.2f %%", Cer(wantedText, minimodem.Receive(channel)));
            std::printf("  %s\n", ours <= 1.0 && worstAfc < 10 ? "met" : "NOT met");
        }
    }

    std::printf("\nAfter a +20 dB signal stops: characters printed in the next 5 s of noise (goal <= 2)\n");
    {
        const std::string shortText = wantedText.substr(0, 200);
        auto strong = OurTransmission(shortText);
        strong.resize(strong.size() - static_cast<std::size_t>(0.5 * kRate));  // ends on its last stop bit
        const double strongPower = Power(strong);
        std::vector<float> tail(static_cast<std::size_t>(5 * kRate), 0.0f);
        // The noise is set by the strong signal: +20 dB.
        const auto channel = WithNoise(Sum([&] {
                                           auto a = strong;
                                           a.resize(strong.size() + tail.size());
                                           return a;
                                       }(), tail),
                                       20, strongPower, 501);
        FskDemodulator demodulator(kRate, kTones, kFraming);
        std::string during, after;
        // One demodulator hears the strong signal, the noise and then the new station, without a
        // Flush between, so whatever the strong signal left in its state is part of the test.
        demodulator.Process(channel.data(), strong.size(), during);
        demodulator.Process(channel.data() + strong.size(), tail.size(), after);
        // Codes of the signal that had not come out by its last sample may still follow in the
        // tail, and are not held against it. With 230 sent, 228 printed during the signal and 5
        // after it, 2 are owed and 3 are extra. Both subtractions are guarded because the sizes
        // are unsigned.
        const std::size_t owed = Codes(shortText).size() > during.size() ? Codes(shortText).size() - during.size() : 0;
        const std::size_t extra = after.size() > owed ? after.size() - owed : 0;
        std::printf("  ours: %zu (readouts 5 s after: quality %.2f, AFC %.1f Hz)", extra, demodulator.SignalQuality(),
                    demodulator.AfcOffsetHz());
        if (minimodem.Present()) {
            std::vector<float> noiseOnly(channel.begin() + static_cast<std::ptrdiff_t>(strong.size()), channel.end());
            std::printf(", minimodem on the tail alone: %zu", minimodem.Receive(noiseOnly).size());
        }
        std::printf("  %s\n", extra <= 2 ? "met" : "NOT met");
        // Then a new station on tune at 0 dB: a 200 ms lead-in of mark, then its text.
        const std::string nextText = wantedText.substr(300, 40);
        FskModulator station(kRate, kTones, kFraming);
        std::vector<float> b(static_cast<std::size_t>(0.2 * kRate));
        station.Render(b.data(), b.size());
        station.Queue(Codes(nextText));
        // Grows the buffer by the text plus 300 ms, after the 1600 samples of lead-in already
        // rendered. Rendering then continues at that offset, so the tone runs on from the lead-in.
        b.resize(b.size() + station.PendingSamples() + static_cast<std::size_t>(0.3 * kRate));
        station.Render(b.data() + static_cast<std::size_t>(0.2 * kRate), b.size() - static_cast<std::size_t>(0.2 * kRate));
        // The same noise as the tail's, which was set 20 dB under the strong signal.
        std::mt19937 random(502);
        const double noiseIn3k = Power(b) / std::pow(10.0, 0.0 / 10);
        std::normal_distribution<float> gauss(0.0f, static_cast<float>(std::sqrt(noiseIn3k * (kRate / 2) / 3000)));
        for (float& x : b) x += gauss(random);
        std::string codes;
        demodulator.Process(b.data(), b.size(), codes);
        demodulator.Flush(codes);
        const std::string sentCodes = Codes(nextText);
        // Counted back from the end, because noise may have printed codes ahead of the text: with
        // 43 received and 41 sent, the first sent code is expected at index 2. Fewer codes than
        // were sent count as not decoded.
        const bool first = !codes.empty() && codes.size() >= sentCodes.size() &&
                           codes.substr(codes.size() - sentCodes.size(), 1) == sentCodes.substr(0, 1);
        std::printf("  then a station on tune at 0 dB after 200 ms of mark: its first character %s; codes wrong %zu\n",
                    first ? "decoded (met)" : "NOT decoded", EditDistance(sentCodes, codes));
    }

    std::printf("\nAFC: a signal 75 Hz off at +10 dB, then after 3 s of noise one on the set tones at +10 dB\n");
    for (const double off : {75.0, -75.0}) {
        const std::string first = wantedText.substr(0, 150), second = wantedText.substr(150, 150);
        FskModulator offTune(kRate, {kTones.MarkHz + off, kTones.ShiftHz, false}, kFraming);
        std::vector<float> a(static_cast<std::size_t>(0.2 * kRate));
        offTune.Render(a.data(), a.size());
        offTune.Queue(Codes(first));
        a.resize(a.size() + offTune.PendingSamples());
        offTune.Render(a.data() + static_cast<std::size_t>(0.2 * kRate), a.size() - static_cast<std::size_t>(0.2 * kRate));
        const std::size_t gap = static_cast<std::size_t>(3 * kRate);
        FskModulator onTune(kRate, kTones, kFraming);
        std::vector<float> b(static_cast<std::size_t>(0.2 * kRate));
        onTune.Render(b.data(), b.size());
        onTune.Queue(Codes(second));
        b.resize(b.size() + onTune.PendingSamples() + static_cast<std::size_t>(0.3 * kRate));
        onTune.Render(b.data() + static_cast<std::size_t>(0.2 * kRate), b.size() - static_cast<std::size_t>(0.2 * kRate));
        std::vector<float> clean = a;
        // The gap is silence at this point; the noise is added over the whole recording in one go,
        // so its level is the same in both signals and between them.
        clean.resize(a.size() + gap, 0.0f);
        clean.insert(clean.end(), b.begin(), b.end());
        const auto channel = WithNoise(clean, 10, Power(b), 600 + static_cast<unsigned>(off + 100));
        FskDemodulator demodulator(kRate, kTones, kFraming);
        std::string codesA, codesB;
        // The first part includes the 3 s gap, so anything printed from noise there counts as an
        // error of the first signal. The AFC is read before the second signal can move it, and the
        // same demodulator goes on to receive that signal.
        demodulator.Process(channel.data(), a.size() + gap, codesA);
        const double afcAfterGap = demodulator.AfcOffsetHz();
        demodulator.Process(channel.data() + a.size() + gap, b.size(), codesB);
        demodulator.Flush(codesB);
        const auto lost = [](const std::string& sent, const std::string& got) {
            return EditDistance(Codes(sent), got);
        };
        std::printf("  %+.0f Hz: codes wrong while pulling in %zu (goal <= 2); AFC after the gap %+.1f Hz; "
                    "next signal on tune: codes wrong %zu (goal 0)\n",
                    off, lost(first, codesA), afcAfterGap, lost(second, codesB));
    }
}

// ---- the quality report --------------------------------------------------------------

void QualityReport(std::size_t characters)
{
    // The process id in the name keeps two runs at the same time from overwriting each other's
    // audio. Both ways out of this function remove the folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zorvek-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const Minimodem minimodem(folder);
    if (!minimodem.Present()) std::printf("minimodem is not installed: its columns are left out (apt install minimodem)\n");

    const std::string text = Traffic(characters);
    // ZORVEK_MODEM_REPORT=crowded prints only the crowded band's report.
    const char* part = std::getenv("ZORVEK_MODEM_REPORT");
    if (part && std::string(part) == "crowded") {
        CrowdedBandReport(text, minimodem);
        std::filesystem::remove_all(folder);
        return;
    }
    struct Source {
        const char* Name;
        std::vector<float> Audio;
    };
    // Our own signal must stay first: the goals at -6.5 and -7.5 dB are taken from source 0.
    std::vector<Source> sources{{"ours", OurTransmission(text)}};
    if (minimodem.Present()) sources.push_back({"minimodem", minimodem.Transmit(text)});

    std::printf("\nCER %% (edit distance over Baudot codes, %zu characters, %zu codes), AWGN, SNR in 3 kHz\n",
                text.size(), Codes(text).size());
    std::printf("%8s", "");
    for (const auto& s : sources) std::printf(" | sent by %-13s", s.Name);
    std::printf("\n%8s", "SNR dB");
    for (std::size_t k = 0; k < sources.size(); ++k) std::printf(" | %10s %10s", "ours", minimodem.Present() ? "minimodem" : "");
    std::printf("\n");
    const double snrs[] = {10, 5, 0, -3, -5, -6, -6.5, -7, -7.5, -8};
    bool neverWorse = true;
    // Filled in when the loop reaches the matching row, so both ratios have to stay in snrs. They
    // are compared with == there, which works because halves are exact in binary.
    double oursAt65 = -1, oursAt75 = -1;
    for (const double snr : snrs) {
        std::printf("%8.1f", snr);
        for (std::size_t k = 0; k < sources.size(); ++k) {
            // The seed depends on the ratio alone, from 1020 at -8 dB to 1200 at +10 dB, so both
            // sources meet the same random sequence in a row. The 100 keeps the number positive
            // for the unsigned conversion. One noisy recording serves both receivers, which makes
            // their figures directly comparable.
            const auto noisy = WithNoise(sources[k].Audio, snr, Power(sources[k].Audio), 1000 + static_cast<unsigned>(snr * 10 + 100));
            const double ours = Cer(text, OurText(noisy));
            std::printf(" | %10.2f", ours);
            if (minimodem.Present()) {
                const double theirs = Cer(text, minimodem.Receive(noisy));
                std::printf(" %10.2f", theirs);
                if (ours > theirs) neverWorse = false;
            }
            if (k == 0 && snr == -6.5) oursAt65 = ours;
            if (k == 0 && snr == -7.5) oursAt75 = ours;
        }
        std::printf("\n");
    }
    std::printf("goal CER <= 1%% at -6.5 dB (our source): %s (%.2f %%)\n", oursAt65 <= 1.0 ? "met" : "NOT met", oursAt65);
    std::printf("goal CER <= 1%% at -7.5 dB (our source): %s (%.2f %%)\n", oursAt75 <= 1.0 ? "met" : "NOT met", oursAt75);
    if (minimodem.Present())
        std::printf("goal never worse than minimodem from +10 to -8 dB: %s\n", neverWorse ? "met" : "NOT met");

    std::printf("\nSelective fading (mark and space each Rayleigh, 1 Hz Doppler), noise at +10 dB\n");
    double fadeOurs = 0, fadeTheirs = 0;
    constexpr int kFadeRuns = 2;
    for (int run = 0; run < kFadeRuns; ++run) {
        // Steps of two because each run uses two envelope seeds: 50 and 51, then 52 and 53.
        const auto faded = FadedTransmission(text, 50 + 2 * run);
        const auto noisy = WithNoise(faded, 10, Power(faded), 77 + run);
        const double ours = Cer(text, OurText(noisy));
        fadeOurs += ours / kFadeRuns;
        std::printf("  channel %d: ours %.2f %%", run + 1, ours);
        if (minimodem.Present()) {
            const double theirs = Cer(text, minimodem.Receive(noisy));
            fadeTheirs += theirs / kFadeRuns;
            std::printf(", minimodem %.2f %%", theirs);
        }
        std::printf("\n");
    }
    if (minimodem.Present())
        std::printf("goal CER at most a quarter of minimodem's: %s (ours %.2f %%, minimodem %.2f %%)\n",
                    fadeOurs * 4 <= fadeTheirs ? "met" : "NOT met", fadeOurs, fadeTheirs);

    std::printf("\nTuning: the signal 40 Hz above and below the set mark\n");
    const std::string shortText = text.substr(0, std::min<std::size_t>(text.size(), 600));
    for (const double off : {40.0, -40.0}) {
        FskModulator modulator(kRate, {kTones.MarkHz + off, kTones.ShiftHz, false}, kFraming);
        modulator.Queue(Codes(shortText));
        // Half a second of idle tone follows the text, but there is none before it, so the AFC has
        // to find the offset on the first characters themselves.
        std::vector<float> audio(modulator.PendingSamples() + 4000);
        modulator.Render(audio.data(), audio.size());
        for (const double snr : {10.0, 0.0}) {
            const auto noisy = WithNoise(audio, snr, Power(audio), 5);
            DemodulatorOptions noAfc;
            // Everything else stays at its default, so the two columns differ by the AFC alone and
            // use the same noisy audio.
            noAfc.Afc = false;
            std::printf("  %+.0f Hz, SNR %+.0f dB: CER with AFC %.2f %%, without %.2f %%\n", off, snr,
                        Cer(shortText, OurText(noisy)), Cer(shortText, OurText(noisy, noAfc)));
        }
    }

    CrowdedBandReport(text, minimodem);

    std::printf("\nSquelch: 120 s of white noise\n");
    std::vector<float> noise(static_cast<std::size_t>(120 * kRate), 0.0f);
    // The signal power is only a reference here, as the input is silence: this is the noise that a
    // tone of 0.5 peak would meet at 0 dB.
    noise = WithNoise(noise, 0, 0.125, 99);
    const std::string printed = OurText(noise);
    std::printf("  ours at the default squelch printed %zu characters", printed.size());
    if (minimodem.Present()) std::printf("; minimodem printed %zu", minimodem.Receive(noise).size());
    std::printf("\n\n");
    std::filesystem::remove_all(folder);
}

// ---- speed ---------------------------------------------------------------------------

std::vector<float> SpeedSignal()
{
    // Built once and kept, because the benchmark library may call the function several times while
    // it looks for a suitable iteration count. Each caller gets its own copy.
    static const std::vector<float> audio = WithNoise(OurTransmission(Traffic(200)), 0, 0.125, 3);
    return audio;
}

void BM_Demodulate8k(benchmark::State& state)
{
    const auto audio = SpeedSignal();
    std::string codes;
    for (auto _ : state) {
        // A new demodulator in every iteration, so each one starts from the same state and none
        // profits from an AFC already settled. Its construction is therefore part of the measured
        // time, while clear() lets the string keep its memory.
        FskDemodulator demodulator(kRate, kTones, kFraming);
        codes.clear();
        demodulator.Process(audio.data(), audio.size(), codes);
        benchmark::DoNotOptimize(codes.data());
    }
    // The value is the seconds of audio handled in one iteration; the flag multiplies it by the
    // iterations and divides by the elapsed time. 30 s of audio handled in 10 ms shows as 3000.
    state.counters["xRealTime"] = benchmark::Counter(static_cast<double>(audio.size()) / kRate,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Demodulate8k)->Unit(benchmark::kMillisecond);

void BM_Modulate8k(benchmark::State& state)
{
    const std::string codes = Codes(Traffic(200));
    std::vector<float> audio;
    for (auto _ : state) {
        FskModulator modulator(kRate, kTones, kFraming);
        modulator.Queue(codes);
        audio.resize(modulator.PendingSamples());
        // Rendered in blocks of 256 samples, the last one shorter if need be, so the cost of
        // repeated small calls is included in the result.
        for (std::size_t at = 0; at < audio.size(); at += 256)
            modulator.Render(audio.data() + at, std::min<std::size_t>(256, audio.size() - at));
        benchmark::DoNotOptimize(audio.data());
    }
    state.counters["xRealTime"] = benchmark::Counter(static_cast<double>(audio.size()) / kRate,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Modulate8k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A first argument starting with a dash is left for the benchmark library and the default of
    // 2500 applies; for both, the count comes first and the flags after it.
    const std::size_t characters = argc > 1 && argv[1][0] != '-' ? std::strtoul(argv[1], nullptr, 10) : 2500;
    QualityReport(characters);
    // Comes after the report, so the quality figures are printed in full before any timing starts,
    // whichever benchmarks the flags select.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
