// Throughput of the Baudot encoder and decoder. The counter "x57600bd" is the speed as a
// multiple of the fastest line rate: at 57600 bit/s a Baudot character takes 7.5 bits
// (start, five data bits, one and a half stop bits), 7680 characters a second.

#include "codes/baudotdecoder.h"
#include "codes/baudotencoder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>

namespace {

constexpr double kCharsPerSecondAt57600 = 57600 / 7.5;
constexpr std::size_t kChunk = 4096;

// Times the benchmark loop itself so the ratio prints as a plain number, not as a rate.
class LineRateRatio {
public:
    explicit LineRateRatio(benchmark::State& state) : state_(state) {}
    void Report(std::size_t charsPerIteration)
    {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
        const double chars = static_cast<double>(state_.iterations()) * static_cast<double>(charsPerIteration);
        state_.SetItemsProcessed(static_cast<std::int64_t>(chars));
        state_.counters["x57600bd"] = chars / elapsed.count() / kCharsPerSecondAt57600;
    }

private:
    benchmark::State& state_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Typical traffic: letters, figures, spaces and line ends mixed.
std::string TrafficText()
{
    const std::string line = "CQ CQ DE W1AW W1AW K 599 73 QTH 42.5N/71.3W, RST 579? ZCZC 0815\r\n";
    std::string text;
    while (text.size() < kChunk) text += line;
    text.resize(kChunk);
    return text;
}

void BM_EncodeTransmitText(benchmark::State& state)
{
    const std::string text = TrafficText();
    zorvek::BaudotEncoder encoder;
    LineRateRatio ratio(state);
    for (auto _ : state) benchmark::DoNotOptimize(encoder.EncodeTransmitText(text));
    ratio.Report(text.size());
}
BENCHMARK(BM_EncodeTransmitText);

// The I/O cycle hands the encoder one character at a time.
void BM_EncodeOneCharacterAtATime(benchmark::State& state)
{
    const std::string text = TrafficText();
    zorvek::BaudotEncoder encoder;
    LineRateRatio ratio(state);
    for (auto _ : state) {
        for (char c : text) benchmark::DoNotOptimize(encoder.EncodeTransmitText(std::string_view(&c, 1)));
    }
    ratio.Report(text.size());
}
BENCHMARK(BM_EncodeOneCharacterAtATime);

void BM_DecodeReceivedText(benchmark::State& state)
{
    zorvek::BaudotEncoder encoder;
    const std::string codes = encoder.EncodeTransmitText(TrafficText());
    const auto options = zorvek::DecodeOptions::FromSettings("ON", state.range(0) ? "ON" : "OFF");
    zorvek::BaudotDecoder decoder;
    LineRateRatio ratio(state);
    for (auto _ : state) benchmark::DoNotOptimize(decoder.DecodeReceivedText(codes, options));
    ratio.Report(codes.size());
}
BENCHMARK(BM_DecodeReceivedText)->ArgName("PrintShift")->Arg(0)->Arg(1);

// Line noise: any code, shifts included, as a receiver hears between signals.
void BM_DecodeNoise(benchmark::State& state)
{
    std::mt19937 random(7);
    std::string codes(kChunk, '\0');
    for (char& c : codes) c = static_cast<char>(random() % 32);
    const auto options = zorvek::DecodeOptions::FromSettings("OFF", "ON");
    zorvek::BaudotDecoder decoder;
    LineRateRatio ratio(state);
    for (auto _ : state) benchmark::DoNotOptimize(decoder.DecodeReceivedText(codes, options));
    ratio.Report(codes.size());
}
BENCHMARK(BM_DecodeNoise);

// What the receive handler gets from the reader thread at the fastest rates: a few bytes.
void BM_DecodeSmallChunks(benchmark::State& state)
{
    zorvek::BaudotEncoder encoder;
    const std::string codes = encoder.EncodeTransmitText(TrafficText());
    const auto options = zorvek::DecodeOptions::FromSettings("OFF", "OFF");
    zorvek::BaudotDecoder decoder;
    LineRateRatio ratio(state);
    for (auto _ : state) {
        for (std::size_t at = 0; at + 8 <= codes.size(); at += 8)
            benchmark::DoNotOptimize(decoder.DecodeReceivedText(std::string_view(codes).substr(at, 8), options));
    }
    ratio.Report(codes.size() / 8 * 8);
}
BENCHMARK(BM_DecodeSmallChunks);

} // namespace

BENCHMARK_MAIN();
