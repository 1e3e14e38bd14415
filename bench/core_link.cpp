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

// Owns both ends of a pseudo-terminal. The measurements write into Master and the reading side
// opens the line by Name or uses Slave, which stays open until the destructor runs. Pass it by
// reference: the destructor closes both descriptors, so a copy would close them a second time.
struct Pty {
    int Master = -1, Slave = -1;
    std::string Name;
    Pty()
    {
        char buffer[128] = {};
        if (openpty(&Master, &Slave, buffer, nullptr, nullptr) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        Name = buffer;
    }
    ~Pty()
    {
        close(Master);
        close(Slave);
    }
};

// The settings go in before OpenPort. Handshaking::None matters to ThroughLink, whose test pattern
// runs through all 256 byte values: software flow control would take the XON and XOFF bytes out of
// the data.
std::unique_ptr<TCommPort> OpenPort(const Pty& pty, EventLoop& loop, DataReceivedNotify notify)
{
    PortDevices ports;
    ports[0] = pty.Name;
    auto port = std::make_unique<TCommPort>(std::make_unique<PortMapDriver>(ports),
                                            CommPortEvents{std::move(notify), loop.Poster(), {}});
    port->SetHandshaking(Handshaking::None);
    port->SetBaudRate(57600);
    port->OpenPort();
    return port;
}

// Divides the CPU time of the whole process by wall time while the loop only waits: 0.002 CPU s
// over 10 s returns 0.0002, which main prints as 0.0200%. The port and the pump are constructed
// before the first clock reading, so that work stays out of the figure.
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
    // The pump's callback uses port and cycles by reference, so the pump stops before the port is
    // closed and before either goes out of scope.
    StopPump(Pump);
    loop.Drop();
    port->ClosePort();
    if (withPump) std::printf("    pump cycles: %ld (%.0f per second)\n", cycles.load(), cycles / wall);
    return cpu / wall;
}

constexpr std::size_t kMegabyte = 1 << 20;

// Byte i of the test stream, so a receiver can check data knowing only its position. Since 131 is
// odd, the product alone would repeat every 256 bytes; the i / 251 term breaks that up, so a
// missing block of 256 shows: Pattern(0) is 0 but Pattern(256) is 1. Neighbouring bytes always
// differ, by 131 or 132 modulo 256.
char Pattern(std::size_t i)
{
    return static_cast<char>((i * 131 + i / 251) & 0xFF);
}

// Pushes 1 MB into the master side as fast as the line takes it; returns its own CPU.
std::thread Pusher(int master, std::atomic<double>& cpu)
{
    // The thread keeps a reference to cpu and stores its total only as its last step, so the
    // caller must keep cpu alive and join before reading it.
    return std::thread([master, &cpu] {
        const double c0 = CpuSeconds(RUSAGE_THREAD);
        std::string block(4096, '\0');
        for (std::size_t sent = 0; sent < kMegabyte;) {
            const std::size_t n = std::min(block.size(), kMegabyte - sent);
            for (std::size_t i = 0; i < n; ++i) block[i] = Pattern(sent + i);
            const ssize_t w = write(master, block.data(), n);
            // A short write advances sent by what was accepted, and the next pass refills the
            // block from there, so the pattern goes on without a gap. A failed write leaves sent
            // alone and the same bytes are tried again.
            if (w > 0) sent += static_cast<std::size_t>(w);
        }
        cpu = CpuSeconds(RUSAGE_THREAD) - c0;
    });
}

// Result of one 1 MB run. Wrong counts bytes that differ from Pattern at the position Received;
// after a single lost byte every later one is compared one place off and counts as wrong. LinkCpu
// is the process's CPU without the pusher's, and includes the cost of checking the pattern in both
// kinds of run.
struct Throughput {
    std::size_t Received = 0, Wrong = 0;
    double LinkCpu = 0, Wall = 0;
};

Throughput ThroughLink()
{
    Pty pty;
    EventLoop loop;
    Throughput r;
    // Declared before handler, which captures it by reference, and still null while OpenPort runs.
    // That is fine because the notification only posts handler, and the loop is not run until port
    // has been assigned.
    std::unique_ptr<TCommPort> port;
    // The ui's handler of the data notification: take every waiting byte.
    auto handler = [&] {
        for (const char c : port->TakeReceived()) {
            if (c != Pattern(r.Received)) ++r.Wrong;
            ++r.Received;
        }
    };
    auto poster = loop.Poster();
    port = OpenPort(pty, loop, [&poster, &handler](std::size_t, std::size_t) { poster(handler); });

    std::atomic<double> pusherCpu{0};
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    const auto t0 = Clock::now();
    std::thread pusher = Pusher(pty.Master, pusherCpu);
    // Ends as soon as the full megabyte has arrived; the 60 s limit ends a run in which bytes went
    // missing, and Median then sees the short count.
    loop.Run(t0 + std::chrono::seconds(60), [&] { return r.Received >= kMegabyte; });
    pusher.join();
    r.Wall = std::chrono::duration<double>(Clock::now() - t0).count();
    // Valid only after the join, when pusherCpu holds its final value. The pusher started after
    // cpu0 was read, so its whole cost is in the process total and can be subtracted.
    r.LinkCpu = CpuSeconds(RUSAGE_SELF) - cpu0 - pusherCpu;
    port->ClosePort();
    loop.Drop();
    return r;
}

// The same bytes read by a bare poll-and-read loop on the raw slave side.
Throughput Baseline()
{
    Pty pty;
    termios t{};
    tcgetattr(pty.Slave, &t);
    // A terminal starts in line mode, where it waits for line ends, echoes, translates carriage
    // returns and acts on control characters. Raw mode lets the pattern through unchanged.
    cfmakeraw(&t);
    tcsetattr(pty.Slave, TCSANOW, &t);
    Throughput r;
    std::atomic<double> pusherCpu{0};
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    const auto t0 = Clock::now();
    std::thread pusher = Pusher(pty.Master, pusherCpu);
    char buffer[4096];
    while (r.Received < kMegabyte) {
        pollfd p{pty.Slave, POLLIN, 0};
        // A second without input ends the run with a short count instead of waiting forever for
        // bytes that will not come.
        if (poll(&p, 1, 1000) <= 0) break;
        const ssize_t n = read(pty.Slave, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != Pattern(r.Received)) ++r.Wrong;
            ++r.Received;
        }
    }
    pusher.join();
    r.Wall = std::chrono::duration<double>(Clock::now() - t0).count();
    r.LinkCpu = CpuSeconds(RUSAGE_SELF) - cpu0 - pusherCpu;
    return r;
}

constexpr int kRuns = 7;

// The run with the median CPU; any run that lost or corrupted bytes wins, so it shows.
Throughput Median(Throughput (*run)())
{
    std::vector<Throughput> runs;
    for (int i = 0; i < kRuns; ++i) {
        runs.push_back(run());
        if (runs.back().Received != kMegabyte || runs.back().Wrong != 0) return runs.back();
    }
    std::sort(runs.begin(), runs.end(), [](const Throughput& a, const Throughput& b) { return a.LinkCpu < b.LinkCpu; });
    // With seven sorted runs this is index 3, with three cheaper and three dearer runs around it.
    // An odd kRuns keeps a true middle.
    return runs[kRuns / 2];
}

// Counts the reader's reads.
class CountingReads final : public SerialDriver {
public:
    // Each call is passed on to this driver unchanged, so the reader behaves as it would on the
    // real one. Reads is atomic because the reader thread raises it while another thread owns the
    // object.
    PosixSerialDriver Inner;
    std::atomic<long> Reads{0};
    int Open(const std::string& name) override { return Inner.Open(name); }
    void Close() override { Inner.Close(); }
    int GetSettings(LineSettings& s) override { return Inner.GetSettings(s); }
    int SetSettings(const LineSettings& s) override { return Inner.SetSettings(s); }
    int SetBuffers(std::size_t in, std::size_t out) override { return Inner.SetBuffers(in, out); }
    int SetTimeouts(const CommTimeouts& t) override { return Inner.SetTimeouts(t); }
    int SetEventMask(unsigned mask) override { return Inner.SetEventMask(mask); }
    int GetModemStatus(unsigned& status) override { return Inner.GetModemStatus(status); }
    int Purge() override { return Inner.Purge(); }
    WaitResult WaitForInput(int ms) override { return Inner.WaitForInput(ms); }
    int InputCount(std::size_t& count) override { return Inner.InputCount(count); }
    int Read(char* buffer, std::size_t size, std::size_t& got) override
    {
        ++Reads;
        return Inner.Read(buffer, size, got);
    }
    void CancelInputWait() override { Inner.CancelInputWait(); }
    int Write(const char* data, std::size_t size) override { return Inner.Write(data, size); }
    void CancelWrite() override { Inner.CancelWrite(); }
};

// Result of one paced run. WorstWaitMs runs from just before a character's write to the moment the
// window took it, so it includes up to one 40 ms window period.
struct Paced {
    double ReadsPerSecond = 0, CpuShare = 0, WorstWaitMs = 0;
    std::size_t Lost = 0;
};

// 6 characters every millisecond into the line for `seconds`; the window takes what waits
// every 40 ms, as the receive pane's pacer does.
Paced PacedLine(double seconds, ReadPace pace)
{
    Pty pty;
    CountingReads device;
    if (device.Open(pty.Name) != 0) std::exit(1);
    // Read first and then changed, so fields not named here keep the values the device reported.
    LineSettings line;
    device.GetSettings(line);
    line.BaudRate = 57600;
    line.ByteSize = 8;
    line.OutxCtsFlow = false;
    line.RtsControl = line.DtrControl = LineControl::Disable;
    line.OutX = line.InX = false;
    device.SetSettings(line);

    // For 5 s this is 5000 chunks of 6, or 30000 characters. One time stamp per chunk is enough,
    // as its six characters are written together.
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
            // Wakes at absolute times counted from t0, so a late wake does not push back the later
            // chunks; they catch up and the average rate holds.
            std::this_thread::sleep_until(t0 + std::chrono::milliseconds(chunk));
            char bytes[6];
            for (std::size_t i = 0; i < 6; ++i) bytes[i] = static_cast<char>('A' + (chunk * 6 + i) % 26);
            written[chunk] = Clock::now();
            // The stamp is stored before the count, and the count before the write. A reader that
            // sees chunk < sentChunks can therefore use written[chunk] while this thread is still
            // filling later entries.
            sentChunks = chunk + 1;
            [[maybe_unused]] auto n = write(pty.Master, bytes, 6);
        }
        writerCpu = CpuSeconds(RUSAGE_THREAD) - c0;
    });
    Paced r;
    std::size_t taken = 0;
    // One second beyond the sending time lets the last characters drain, and bounds the loop when
    // some never arrive.
    const auto end = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds + 1));
    while (taken < total && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        const std::string got = reader.TakeReceived();
        const auto now = Clock::now();
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Characters are matched to their chunk by position alone: with 12 taken before, the
            // first new one belongs to chunk 2.
            const std::size_t chunk = (taken + i) / 6;
            if (chunk < sentChunks)
                r.WorstWaitMs = std::max(r.WorstWaitMs, std::chrono::duration<double, std::milli>(now - written[chunk]).count());
        }
        taken += got.size();
    }
    writer.join();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = CpuSeconds(RUSAGE_SELF) - cpu0 - writerCpu;
    // The reader thread uses device, so it is stopped and waited for before the device closes and
    // the read count is taken.
    reader.StopReader();
    reader.WaitFor();
    device.Close();
    r.ReadsPerSecond = static_cast<double>(device.Reads) / wall;
    r.CpuShare = cpu / wall;
    // The min keeps the unsigned subtraction from wrapping if more characters arrive than were
    // sent.
    r.Lost = total - std::min(total, taken);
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
    std::printf("    bytes lost: %zu, bytes wrong: %zu (of %zu)\n", kMegabyte - std::min(link.Received, kMegabyte),
                link.Wrong, kMegabyte);
    std::printf("    link:     %.4f CPU s per MB (%.3f s wall)\n", link.LinkCpu, link.Wall);
    std::printf("    baseline: %.4f CPU s per MB (%.3f s wall; bare poll-and-read loop, lost %zu)\n", base.LinkCpu,
                base.Wall, kMegabyte - std::min(base.Received, kMegabyte));
    if (base.LinkCpu > 0) std::printf("    ratio link / baseline: %.2f\n", link.LinkCpu / base.LinkCpu);

    std::printf("(c) 57600 bit/s line, 6 characters every 1 ms, %.0f s each, 3 interleaved runs\n", pacedSeconds);
    ReadPace everyWake;
    everyWake.RestMs = 0;
    bool pacedWhole = true;
    // Both readers take turns within each round, so a change in the machine's load during the test
    // touches both rather than favouring one.
    for (int run = 0; run < 3; ++run) {
        for (const auto& [name, pace] : {std::pair{"batched reader", ReadPace{}}, std::pair{"read at every wake", everyWake}}) {
            const Paced p = PacedLine(pacedSeconds, pace);
            std::printf("    %-18s: %6.0f reads/s, %.3f%% of one core, longest wait %.1f ms, lost %zu\n", name,
                        p.ReadsPerSecond, p.CpuShare * 100, p.WorstWaitMs, p.Lost);
            pacedWhole &= p.Lost == 0;
        }
    }
    // The exit status reports data integrity only: a lost or wrong byte on the link, or a loss in
    // a paced run, gives 1. CPU figures and the baseline's losses do not affect it.
    return link.Received == kMegabyte && link.Wrong == 0 && pacedWhole ? 0 : 1;
}
