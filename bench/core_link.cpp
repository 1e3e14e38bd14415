// Serial link costs on a pseudo-terminal:
//  (a) CPU of an open, idle port (reader, writer and pump with its main-thread hand-over)
//      as a share of one core;
//  (b) 1 MB pushed into the reader at full speed: bytes lost and CPU seconds per MB,
//      against a plain poll-and-read loop on the same line as the baseline.
// Usage: bench_core_link [idle seconds, default 10]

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

#include "link/commport.h"
#include "support/eventloop.h"
#include "link/iothread.h"
#include "link/portmap.h"

using namespace zorvek;
using Clock = std::chrono::steady_clock;

namespace {

using benchkit::EventLoop;

double CpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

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

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;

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
    return link.received == kMegabyte && link.wrong == 0 ? 0 : 1;
}
