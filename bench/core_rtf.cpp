// Reading the viewer files: a realistic 20 MB RTF document, 20 MB of plain text and
// 20 MB of random bytes. The reader must stay linear, so the three land near one another
// and a viewer opening such a file does not hang.

#include "codes/richtext.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

constexpr std::size_t kSize = 20u << 20;

std::string RtfDocument()
{
    std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\n";
    const std::string paragraph =
        "\\pard\\fs24{\\b ALT-I}\\tab DE + own callsign; caf\\'e9 \\{braces\\} and \\\\ backslash.\\par\n";
    while (s.size() < kSize) s += paragraph;
    return s + "}";
}

std::string PlainText()
{
    const std::string line = "CQ CQ DE W1AW W1AW K 599 73 QTH 42.5N/71.3W, RST 579? ZCZC 0815\r\n";
    std::string s;
    while (s.size() < kSize) s += line;
    return s;
}

std::string RandomBytes(bool rtfHeader)
{
    std::mt19937 rng(20);
    std::string s = rtfHeader ? "{\\rtf1 " : "";
    s.reserve(kSize);
    while (s.size() < kSize) {
        const char c = static_cast<char>(rng() & 0xFF);
        // A closing brace would end the document early; keep the reader busy to the end.
        s += c == '}' ? 'x' : c;
    }
    return s;
}

void Read(benchmark::State& state, const std::string& input)
{
    for (auto _ : state) {
        zorvek::RichText text = zorvek::ReadRichText(input);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_Rtf20MB(benchmark::State& state) { Read(state, RtfDocument()); }
void BM_Plain20MB(benchmark::State& state) { Read(state, PlainText()); }
void BM_RandomAsRtf20MB(benchmark::State& state) { Read(state, RandomBytes(true)); }
void BM_RandomAsPlain20MB(benchmark::State& state) { Read(state, RandomBytes(false)); }
void BM_Nested20MB(benchmark::State& state)
{
    Read(state, "{\\rtf1" + std::string(kSize / 2, '{') + std::string(kSize / 2, '}'));
}

BENCHMARK(BM_Rtf20MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain20MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomAsRtf20MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomAsPlain20MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nested20MB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
