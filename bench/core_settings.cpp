// Loading and saving the settings from a 10 MB INI file (many sections of other keys, the
// terminal's own sections last). Each figure is also given as a ratio ("x_plain") to the
// plain file work measured in the same run: reading the file's bytes for a load, reading
// and rewriting them for a save. Parsing once per load and once per save keeps both
// ratios small; a parse per key would make them some sixty times larger.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "settings/atomicfile.h"
#include "settings/settingsio.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BigIni {
public:
    BigIni()
    {
        std::string pattern = (fs::temp_directory_path() / "zorvek-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        file_ = (folder_ / "zorvek.ini").string();

        std::string bytes;
        for (int n = 0; bytes.size() < 10'000'000; ++n) {
            bytes += "[Log " + std::to_string(n) + "]\r\n";
            bytes += "Caption=Station heard on 14.085 MHz, report 599, operator notes follow\r\n";
            bytes += "File=/home/operator/logs/" + std::to_string(n) + ".txt\r\n";
        }
        if (zorvek::SaveFileContent(file_, bytes)) std::abort();
        zorvek::TerminalSettings s = zorvek::SettingsBeforeLoading();
        zorvek::LoadSettingsFile(file_, s);  // every default
        s.MyCall = "W1AW";
        if (!zorvek::SaveSettingsFile(file_, s, zorvek::WindowGeometry{}).Failure.empty()) std::abort();
    }
    ~BigIni()
    {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    const std::string& File() const { return file_; }

private:
    fs::path folder_;
    std::string file_;
};

const BigIni& Ini()
{
    static const BigIni ini;
    return ini;
}

// Seconds of one plain pass over the file, the best of a few.
template <typename Work>
double Baseline(Work work)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void Report(benchmark::State& state, Clock::time_point start, double baseline)
{
    const double perIteration =
        std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
    state.counters["x_plain"] = perIteration / baseline;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(Ini().File())));
}

void BM_LoadSettings10MB(benchmark::State& state)
{
    const std::string& file = Ini().File();
    const double baseline = Baseline([&] {
        std::string bytes;
        zorvek::ReadWholeFile(file, bytes);
        benchmark::DoNotOptimize(bytes);
    });
    const auto start = Clock::now();
    for (auto _ : state) {
        zorvek::TerminalSettings s = zorvek::SettingsBeforeLoading();
        const zorvek::SettingsLoad load = zorvek::LoadSettingsFile(file, s);
        if (s.MyCall != "W1AW" || !load.Errors.empty()) state.SkipWithError("wrong settings loaded");
        benchmark::DoNotOptimize(s);
    }
    Report(state, start, baseline);
}
BENCHMARK(BM_LoadSettings10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveSettings10MB(benchmark::State& state)
{
    const std::string& file = Ini().File();
    zorvek::TerminalSettings s = zorvek::SettingsBeforeLoading();
    const zorvek::SettingsLoad load = zorvek::LoadSettingsFile(file, s);
    const double baseline = Baseline([&] {
        std::string bytes;
        zorvek::ReadWholeFile(file, bytes);
        if (zorvek::SaveFileContent(file, bytes)) std::abort();
    });
    const auto start = Clock::now();
    int n = 0;
    for (auto _ : state) {
        s.CTSDelay = ++n;  // a real change each time
        if (!zorvek::SaveSettingsFile(file, s, load.Geometry).Written) state.SkipWithError("not saved");
    }
    Report(state, start, baseline);
}
BENCHMARK(BM_SaveSettings10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
