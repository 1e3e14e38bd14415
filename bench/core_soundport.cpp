// The sound-card port on a device that plays and captures at the real sample rate (a sound
// card without the card): how long a one-character write takes beyond the character itself
// (the lead-in of mark, the block it starts in, the device's latency of 60 ms as a real
// server gives it), and the CPU an open port costs while nothing is sent or received.

#include "support/cpuclock.h"
#include "soundport/soundportdriver.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <thread>

namespace zorvek {
namespace {

using namespace std::chrono;

constexpr microseconds kLatency{60000};

void Pace(std::size_t samples) { std::this_thread::sleep_for(microseconds(static_cast<long>(samples * 1e6 / kSoundRate))); }

struct PacedInput final : SoundInput {
    SoundResult Read(float* samples, std::size_t count) override
    {
        Pace(count);
        std::fill(samples, samples + count, 0.0f);
        return SoundResult::Ok;
    }
};

struct PacedOutput final : SoundOutput {
    SoundResult Write(const float*, std::size_t count) override
    {
        Pace(count);
        return SoundResult::Ok;
    }
    SoundResult Latency(microseconds& latency) override
    {
        latency = kLatency;
        return SoundResult::Ok;
    }
    SoundResult Drop() override { return SoundResult::Ok; }
};

struct PacedDevice final : SoundDevice {
    std::unique_ptr<SoundInput> OpenInput(const std::string&, double, std::string&) override
    {
        return std::make_unique<PacedInput>();
    }
    std::unique_ptr<SoundOutput> OpenOutput(const std::string&, double, std::string&) override
    {
        return std::make_unique<PacedOutput>();
    }
};

using benchkit::CpuSeconds;

LineSettings Baudot45()
{
    LineSettings s;
    s.BaudRate = 45;
    s.ByteSize = 5;
    s.StopBits = LineStopBits::OneAndHalf;
    return s;
}

// From a silent line (lead-in) and on a carrier already up (the typing case).
void BM_OneCharacterWrite(benchmark::State& state)
{
    const bool carrierUp = state.range(0) != 0;
    PacedDevice device;
    SoundPortDriver port(device, AudioSettings{});
    port.Open("audio");
    port.SetSettings(Baudot45());
    const double character = 7.5 / 45.45;
    double extra = 0;
    for (auto _ : state) {
        if (carrierUp) port.Write("\x1f", 1);
        else std::this_thread::sleep_for(milliseconds(700));  // the carrier drops after 0.5 s
        const auto start = steady_clock::now();
        port.Write("\x0a", 1);
        const double took = duration<double>(steady_clock::now() - start).count();
        extra += took - character;
        state.SetIterationTime(took);
    }
    state.counters["ms_beyond_character"] = 1000 * extra / static_cast<double>(state.iterations());
    port.Close();
}
BENCHMARK(BM_OneCharacterWrite)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_IdleOpenPort(benchmark::State& state)
{
    PacedDevice device;
    SoundPortDriver port(device, AudioSettings{});
    port.Open("audio");
    port.SetSettings(Baudot45());
    for (auto _ : state) {
        const double cpu = CpuSeconds();
        const auto start = steady_clock::now();
        std::this_thread::sleep_for(seconds(2));
        const double wall = duration<double>(steady_clock::now() - start).count();
        state.counters["cpu_percent"] = 100 * (CpuSeconds() - cpu) / wall;
    }
    port.Close();
}
BENCHMARK(BM_IdleOpenPort)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zorvek

BENCHMARK_MAIN();
