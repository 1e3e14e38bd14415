// Keystroke to wire: one byte handed to the port until it can be read at the far end of
// the line, over RFC 2217 on localhost (ser2net serving a pseudo-terminal) against the
// same pseudo-terminal opened directly. Prints the medians and their ratio.
// Usage: bench_core_remote [samples, default 300]

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/childprocess.h"
#include "link/commport.h"
#include "link/portmap.h"

using namespace zorvek;
using Clock = std::chrono::steady_clock;

namespace {

// Owns both descriptors of one pseudo-terminal from construction to destruction. The slave stays
// open here even while no port uses it, so the master does not see a hang-up between users.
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
        // With O_NONBLOCK a read that finds nothing returns at once, and the caller's loop goes
        // back to its timed poll instead of hanging.
        fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
        Name = buffer;
    }
    ~Pty()
    {
        close(Master);
        close(Slave);
    }
};

// Median microseconds from WriteByte to the byte at the master side.
double MedianLatencyUs(const std::string& device, const Pty& pty, int samples)
{
    PortDevices ports;
    ports[0] = device;
    // The callback in the events runs whatever function it is handed at once, on the calling
    // thread, so the measurement needs no event loop.
    TCommPort port(std::make_unique<PortMapDriver>(ports),
                   CommPortEvents{{}, [](std::function<void()> f) { f(); }, {}});
    port.SetHandshaking(Handshaking::None);
    port.SetBaudRate(57600);
    port.OpenPort();
    std::vector<double> us;
    char buffer[64];
    for (int i = 0; i < samples; ++i) {
        const auto start = Clock::now();
        // The letters cycle from A to Z, so i = 27 sends 'B'. The received value is not compared:
        // whatever bytes arrive end the sample.
        port.WriteByte(static_cast<unsigned char>('A' + i % 26));
        for (;;) {
            pollfd p{pty.Master, POLLIN, 0};
            // A timeout of 2 s and a poll error both end the program, so the median never rests on
            // a partial set of samples.
            if (poll(&p, 1, 2000) <= 0) {
                std::fprintf(stderr, "byte %d did not arrive\n", i);
                std::exit(1);
            }
            if (read(pty.Master, buffer, sizeof buffer) > 0) break;
        }
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        // Let the writer finish the byte's time on the line before the next one.
        while (port.PendingWriteCount() != 0) poll(nullptr, 0, 1);
    }
    std::sort(us.begin(), us.end());
    // For an even count this is the upper of the two middle values: 300 samples give index 150,
    // the 151st smallest. It needs at least one sample, which main ensures.
    return us[us.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number becomes 0 in atoi and is then raised to 1.
    const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const std::string ser2net = zorvek::testkit::FindProgram("ser2net");
    if (ser2net.empty()) {
        std::printf("ser2net is not installed (scripts/install-deps): nothing to measure\n");
        return 0;
    }

    Pty local;
    const double direct = MedianLatencyUs(local.Name, local, samples);

    Pty served;
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/zorvek-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string config = std::string(folder) + "/ser2net.yaml";
    const int tcpPort = zorvek::testkit::FreeTcpPort();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // ser2net reads it.
    std::ofstream(config) << "%YAML 1.1\n---\nconnection: &remote\n"
                          << "    accepter: telnet(rfc2217),tcp,127.0.0.1," << tcpPort << "\n"
                          << "    enable: on\n    connector: serialdev," << served.Name << ",9600n81,local\n";
    double remote = 0;
    {
        zorvek::testkit::ChildProcess server;
        if (!server.Start({ser2net, "-n", "-c", config, "-P", std::string(folder) + "/pid"}) ||
            !server.AwaitListening(tcpPort)) {
            std::fprintf(stderr, "ser2net did not start\n");
            return 1;
        }
        // The port gets only the network address; the bytes are watched for on the pseudo-terminal
        // that ser2net was configured to open.
        remote = MedianLatencyUs("rfc2217://127.0.0.1:" + std::to_string(tcpPort), served, samples);
    }
    std::remove(config.c_str());
    std::remove((std::string(folder) + "/pid").c_str());
    // rmdir removes only an empty folder, so the two files go first.
    rmdir(folder);

    std::printf("keystroke to wire, median of %d bytes at 57600 bit/s\n", samples);
    std::printf("    pseudo-terminal:          %8.1f us\n", direct);
    std::printf("    RFC 2217 via ser2net:     %8.1f us\n", remote);
    std::printf("    ratio remote / local:     %8.2f\n", remote / direct);
    return 0;
}
