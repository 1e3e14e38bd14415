// Serial link costs on a pseudo-terminal:
//  (a) CPU of an open, idle port (reader, writer and pump with its main-thread hand-over)
//      as a share of one core;
//  (b) 1 MB pushed into the reader at full speed: bytes lost and CPU seconds per MB,
//      against a plain poll-and-read loop on the same line as the baseline;
//  (c) a busy 57600 bit/s line (6 characters written every 1 ms): the reader's reads per
//      second, CPU share and the longest wait of a character before the window could take
//      it, for the reader that rests after a small read against one that reads at every
//      wake (the former reader), interleaved in the same run.
// Usage: bench_core_link [idle seconds, default 10] [paced seconds, default 5]

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/cpuclock.h"
#include "link/commport.h"
#include "support/eventloop.h"
#include "link/iothread.h"
#include "link/portmap.h"
#include "link/posixserialdriver.h"
#include "link/readthread.h"

using namespace zorvek;
using Clock = std::chrono::steady_clock;

namespace {

using benchkit::EventLoop;

using benchkit::CpuSeconds;

struct Pty {
    int master = -1, slave = -1;
    std::string name;
    Pty()
    {
        char buffer[128] = {};
        if (openpty(&master, &slave, buffer, nullptr, nullptr) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        name = buffer;
    }
    ~Pty()
    {
        close(master);
        close(slave);
    }
};

std::unique_ptr<TCommPort> OpenPort(const Pty& pty, EventLoop& loop, DataReceivedNotify notify)
{
    PortDevices ports;
    ports[0] = pty.name;
    auto port = std::make_unique<TCommPort>(std::make_unique<PortMapDriver>(ports),
                                            CommPortEvents{std::move(notify), loop.Poster(), {}});
    port->SetHandshaking(Handshaking::None);
    port->SetBaudRate(57600);
    port->OpenPort();
    return port;
}

double IdleShare(double seconds, bool withPump)
{
    Pty pty;
    EventLoop loop;
    auto port = OpenPort(pty, loop, {});
    std::unique_ptr<IOThread> Pump;
    std::atomic<long> cycles{0};
    if (withPump)
        Pump = std::make_unique<IOThread>(loop.Poster(), [&] {
            ++cycles;
            return port->PendingWriteCount() == 0;  // nothing to send: idle
        });
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    const auto t0 = Clock::now();
    loop.Run(t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
    StopPump(Pump);
    loop.Drop();
    port->ClosePort();
    if (withPump) std::printf("    pump cycles: %ld (%.0f per second)\n", cycles.load(), cycles / wall);
    return cpu / wall;
}

constexpr std::size_t kMegabyte = 1 << 20;

char Pattern(std::size_t i)
{
    return static_cast<char>((i * 131 + i / 251) & 0xFF);
}

// Pushes 1 MB into the master side as fast as the line takes it; returns its own CPU.
std::thread Pusher(int master, std::atomic<double>& cpu)
{
    return std::thread([master, &cpu] {
        const double c0 = CpuSeconds(RUSAGE_THREAD);
        std::string block(4096, '\0');
        for (std::size_t sent = 0; sent < kMegabyte;) {
            const std::size_t n = std::min(block.size(), kMegabyte - sent);
            for (std::size_t i = 0; i < n; ++i) block[i] = Pattern(sent + i);
            const ssize_t w = write(master, block.data(), n);
            if (w > 0) sent += static_cast<std::size_t>(w);
        }
        cpu = CpuSeconds(RUSAGE_THREAD) - c0;
    });
}

struct Throughput {
    std::size_t received = 0, wrong = 0;
    double linkCpu = 0, wall = 0;
};

Throughput ThroughLink()
{
    Pty pty;
    EventLoop loop;
    Throughput r;
    std::unique_ptr<TCommPort> port;
    // The ui's handler of the data notification: take every waiting byte.
    auto handler = [&] {
        for (const char c : port->TakeReceived()) {
            if (c != Pattern(r.received)) ++r.wrong;
            ++r.received;
        }
    };
    auto poster = loop.Poster();
    port = OpenPort(pty, loop, [&poster, &handler](std::size_t, std::size_t) { poster(handler); });

    std::atomic<double> pusherCpu{0};
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    const auto t0 = Clock::now();
    std::thread pusher = Pusher(pty.master, pusherCpu);
    loop.Run(t0 + std::chrono::seconds(60), [&] { return r.received >= kMegabyte; });
    pusher.join();
    r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    r.linkCpu = CpuSeconds(RUSAGE_SELF) - cpu0 - pusherCpu;
    port->ClosePort();
    loop.Drop();
    return r;
}

// The same bytes read by a bare poll-and-read loop on the raw slave side.
Throughput Baseline()
{
    Pty pty;
    termios t{};
    tcgetattr(pty.slave, &t);
    cfmakeraw(&t);
    tcsetattr(pty.slave, TCSANOW, &t);
    Throughput r;
    std::atomic<double> pusherCpu{0};
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    const auto t0 = Clock::now();
    std::thread pusher = Pusher(pty.master, pusherCpu);
    char buffer[4096];
    while (r.received < kMegabyte) {
        pollfd p{pty.slave, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) break;
        const ssize_t n = read(pty.slave, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != Pattern(r.received)) ++r.wrong;
            ++r.received;
        }
    }
    pusher.join();
    r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    r.linkCpu = CpuSeconds(RUSAGE_SELF) - cpu0 - pusherCpu;
    return r;
}

constexpr int kRuns = 7;

// The run with the median CPU; any run that lost or corrupted bytes wins, so it shows.
Throughput Median(Throughput (*run)())
{
    std::vector<Throughput> runs;
    for (int i = 0; i < kRuns; ++i) {
        runs.push_back(run());
        if (runs.back().received != kMegabyte || runs.back().wrong != 0) return runs.back();
    }
    std::sort(runs.begin(), runs.end(), [](const Throughput& a, const Throughput& b) { return a.linkCpu < b.linkCpu; });
    return runs[kRuns / 2];
}

// Counts the reader's reads.
class CountingReads final : public SerialDriver {
public:
    PosixSerialDriver inner;
    std::atomic<long> reads{0};
    int Open(const std::string& name) override { return inner.Open(name); }
    void Close() override { inner.Close(); }
    int GetSettings(LineSettings& s) override { return inner.GetSettings(s); }
    int SetSettings(const LineSettings& s) override { return inner.SetSettings(s); }
    int SetBuffers(std::size_t in, std::size_t out) override { return inner.SetBuffers(in, out); }
    int SetTimeouts(const CommTimeouts& t) override { return inner.SetTimeouts(t); }
    int SetEventMask(unsigned mask) override { return inner.SetEventMask(mask); }
    int GetModemStatus(unsigned& status) override { return inner.GetModemStatus(status); }
    int Purge() override { return inner.Purge(); }
    WaitResult WaitForInput(int ms) override { return inner.WaitForInput(ms); }
    int InputCount(std::size_t& count) override { return inner.InputCount(count); }
    int Read(char* buffer, std::size_t size, std::size_t& got) override
    {
        ++reads;
        return inner.Read(buffer, size, got);
    }
    void CancelInputWait() override { inner.CancelInputWait(); }
    int Write(const char* data, std::size_t size) override { return inner.Write(data, size); }
    void CancelWrite() override { inner.CancelWrite(); }
};

struct Paced {
    double readsPerSecond = 0, cpuShare = 0, worstWaitMs = 0;
    std::size_t lost = 0;
};

// 6 characters every millisecond into the line for `seconds`; the window takes what waits
// every 40 ms, as the receive pane's pacer does.
Paced PacedLine(double seconds, ReadPace pace)
{
    Pty pty;
    CountingReads device;
    if (device.Open(pty.name) != 0) std::exit(1);
    LineSettings line;
    device.GetSettings(line);
    line.BaudRate = 57600;
    line.ByteSize = 8;
    line.OutxCtsFlow = false;
    line.RtsControl = line.DtrControl = LineControl::Disable;
    line.OutX = line.InX = false;
    device.SetSettings(line);

    const std::size_t total = static_cast<std::size_t>(seconds * 1000) * 6;
    std::vector<Clock::time_point> written(total / 6 + 1);
    std::atomic<std::size_t> sentChunks{0};
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    const auto t0 = Clock::now();
    TReadThread reader(device, {}, nullptr, pace);
    std::atomic<double> writerCpu{0};
    std::thread writer([&] {
        const double c0 = CpuSeconds(RUSAGE_THREAD);
        for (std::size_t chunk = 0; chunk * 6 < total; ++chunk) {
            std::this_thread::sleep_until(t0 + std::chrono::milliseconds(chunk));
            char bytes[6];
            for (std::size_t i = 0; i < 6; ++i) bytes[i] = static_cast<char>('A' + (chunk * 6 + i) % 26);
            written[chunk] = Clock::now();
            sentChunks = chunk + 1;
            [[maybe_unused]] auto n = write(pty.master, bytes, 6);
        }
        writerCpu = CpuSeconds(RUSAGE_THREAD) - c0;
    });
    Paced r;
    std::size_t taken = 0;
    const auto end = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds + 1));
    while (taken < total && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        const std::string got = reader.TakeReceived();
        const auto now = Clock::now();
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::size_t chunk = (taken + i) / 6;
            if (chunk < sentChunks)
                r.worstWaitMs = std::max(r.worstWaitMs, std::chrono::duration<double, std::milli>(now - written[chunk]).count());
        }
        taken += got.size();
    }
    writer.join();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = CpuSeconds(RUSAGE_SELF) - cpu0 - writerCpu;
    reader.StopReader();
    reader.WaitFor();
    device.Close();
    r.readsPerSecond = static_cast<double>(device.reads) / wall;
    r.cpuShare = cpu / wall;
    r.lost = total - std::min(total, taken);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double pacedSeconds = argc > 2 ? std::atof(argv[2]) : 5.0;

    std::printf("(a) open idle port on a pseudo-terminal, %.0f s\n", seconds);
    const double withoutPump = IdleShare(seconds, false);
    std::printf("    reader + writer:        %.4f%% of one core\n", withoutPump * 100);
    const double withPump = IdleShare(seconds, true);
    std::printf("    reader + writer + pump: %.4f%% of one core\n", withPump * 100);

    std::printf("(b) 1 MB pushed through a pseudo-terminal into the reader (median of %d runs)\n", kRuns);
    const Throughput base = Median(Baseline);
    const Throughput link = Median(ThroughLink);
    std::printf("    bytes lost: %zu, bytes wrong: %zu (of %zu)\n", kMegabyte - std::min(link.received, kMegabyte),
                link.wrong, kMegabyte);
    std::printf("    link:     %.4f CPU s per MB (%.3f s wall)\n", link.linkCpu, link.wall);
    std::printf("    baseline: %.4f CPU s per MB (%.3f s wall; bare poll-and-read loop, lost %zu)\n", base.linkCpu,
                base.wall, kMegabyte - std::min(base.received, kMegabyte));
    if (base.linkCpu > 0) std::printf("    ratio link / baseline: %.2f\n", link.linkCpu / base.linkCpu);

    std::printf("(c) 57600 bit/s line, 6 characters every 1 ms, %.0f s each, 3 interleaved runs\n", pacedSeconds);
    ReadPace everyWake;
    everyWake.RestMs = 0;
    bool pacedWhole = true;
    for (int run = 0; run < 3; ++run) {
        for (const auto& [name, pace] : {std::pair{"batched reader", ReadPace{}}, std::pair{"read at every wake", everyWake}}) {
            const Paced p = PacedLine(pacedSeconds, pace);
            std::printf("    %-18s: %6.0f reads/s, %.3f%% of one core, longest wait %.1f ms, lost %zu\n", name,
                        p.readsPerSecond, p.cpuShare * 100, p.worstWaitMs, p.lost);
            pacedWhole &= p.lost == 0;
        }
    }
    return link.received == kMegabyte && link.wrong == 0 && pacedWhole ? 0 : 1;
}
