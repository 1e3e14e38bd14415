// The real program, started on an INI file that keys the transmitter at once (CONT with
// TX enabled, COM1 a pseudo-terminal), ended by SIGTERM, SIGINT or SIGHUP: it must leave
// with code 0, the keying released and the INI file as it was (a signal is no "save").
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/childprocess.h"
#include "support/pulseserver.h"
#include "support/rigctldserver.h"
#include "support/scriptedrigctld.h"
#include "support/scriptedserver.h"

extern char** environ;

namespace zorvek {
namespace {

using Clock = std::chrono::steady_clock;

class SignalExit : public ::testing::TestWithParam<int> {
protected:
    QTemporaryDir dir_;
    int master_ = -1;
    pid_t pid_ = -1;
    testkit::RigctldServer rigctld_;
    int rigPort_ = 0;

    void SetUp() override
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/zorvek");
        if (!QFile::exists(program)) GTEST_SKIP() << "the program is not built next to the tests";
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) GTEST_SKIP() << "no pseudo-terminals";
        // The INI file is the program's path with ".ini": the program runs as a copy here.
        ASSERT_TRUE(QFile::copy(program, dir_.filePath(QStringLiteral("zorvek"))));
        if (!testkit::RigctldServer::Program().empty()) {
            ASSERT_TRUE(rigctld_.Start());
            rigPort_ = rigctld_.TcpPort;
        }
    }
    void TearDown() override
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    // The radio's PTT as rigctld tells another client.
    std::string RadioPtt() const { return rigctld_.RadioPtt(); }
    // The same once it reads `wanted`, asked for up to 5 s: rigctld 4.5 now and then drops a
    // client's connection under load, and the program's reconnection releases the radio
    // before it keys it again.
    std::string AwaitRadioPtt(const std::string& wanted) const
    {
        std::string ptt = RadioPtt();
        for (const auto until = Clock::now() + std::chrono::seconds(5); ptt != wanted && Clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ptt = RadioPtt();
        }
        return ptt;
    }
    // Starts the copy of the program, offscreen, its output discarded.
    bool Spawn()
    {
        const std::string program = dir_.filePath(QStringLiteral("zorvek")).toStdString();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool started = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        return started;
    }
    // Waits for the first bytes at the far end: the program runs and transmits.
    bool AwaitTransmission()
    {
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buffer[64];
                if (::read(master_, buffer, sizeof buffer) > 0) return true;
            }
        }
        return false;
    }
    // An INI file that keys the transmitter at once, through rigctld when it is installed.
    QByteArray WriteKeyingIni()
    {
        QByteArray ini = QByteArray("[TX Control]\r\nComPort=1\r\nTXMode=CONT\r\nTXEnabled=ON\r\nSYNC=ON\r\n"
                                    "CTS=IGNORE\r\nPTTOnDelay=20\r\nPTTOffDelay=20\r\n[Settings]\r\nCode=ASCII\r\n"
                                    "Rate=9600\r\nMyCall=K9XYZ\r\n[Ports]\r\nCOM1=") +
                         ::ptsname(master_) + "\r\n";
        if (rigPort_) ini += "[Keying]\r\nPTT=rigctld://127.0.0.1:" + QByteArray::number(rigPort_) + "\r\n";
        QFile f(dir_.filePath(QStringLiteral("zorvek.ini")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
        return ini;
    }
    // The exit status, or -1 when the program did not end in time.
    int AwaitExit()
    {
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            // Drain the far end, so the program's writer never blocks on a full line.
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buffer[256];
                [[maybe_unused]] auto n = ::read(master_, buffer, sizeof buffer);
            }
        }
        return -1;
    }
};

TEST_P(SignalExit, ReleasesTheTransmitterAndEndsWithoutSaving)
{
    const QByteArray ini = WriteKeyingIni();
    const QString iniPath = dir_.filePath(QStringLiteral("zorvek.ini"));
    ASSERT_TRUE(Spawn());

    ASSERT_TRUE(AwaitTransmission()) << "the program never sent its idle characters";
    if (rigPort_) {
        ASSERT_EQ(AwaitRadioPtt("1"), "1") << "keyed through the radio's CAT interface";
    }

    ASSERT_EQ(::kill(pid_, GetParam()), 0);
    EXPECT_EQ(AwaitExit(), 0);
    if (rigPort_) {
        EXPECT_EQ(RadioPtt(), "0") << "the transmitter was left keyed";
    }
    QFile f(iniPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ini);
}

// Keyed on a line of a serial device of its own: the program holds the device while it
// runs and lets go of it when a signal ends it; its lines are released first, and the
// kernel drops them at the close (HUPCL) on a real device. A pseudo-terminal stands for
// the device: its far end sees the close as a hang-up.
TEST_P(SignalExit, ReleasesAKeyingDeviceAndEndsWithoutSaving)
{
    const int keyer = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (keyer < 0 || ::grantpt(keyer) != 0 || ::unlockpt(keyer) != 0) GTEST_SKIP() << "no pseudo-terminals";
    // ptsname answers in one buffer: each name is copied before the next is asked for.
    const QByteArray port = ::ptsname(master_);
    const QByteArray device = ::ptsname(keyer);
    QByteArray ini = QByteArray("[TX Control]\r\nComPort=1\r\nTXMode=CONT\r\nTXEnabled=ON\r\nSYNC=ON\r\n"
                                "CTS=IGNORE\r\nPTTOnDelay=20\r\nPTTOffDelay=20\r\n[Settings]\r\nCode=ASCII\r\n"
                                "Rate=9600\r\nMyCall=K9XYZ\r\n[Ports]\r\nCOM1=") +
                     port + "\r\n[Keying]\r\nPTT=RTS:" + device + "\r\n";
    QFile f(dir_.filePath(QStringLiteral("zorvek.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ini);
    f.close();
    ASSERT_TRUE(Spawn());
    // Idle characters go out only while the transmitter is keyed: the device keyed it.
    ASSERT_TRUE(AwaitTransmission()) << "the program never sent its idle characters";
    pollfd held{keyer, 0, 0};
    ASSERT_EQ(::poll(&held, 1, 0), 0) << "the program holds the keying device";

    ASSERT_EQ(::kill(pid_, GetParam()), 0);
    EXPECT_EQ(AwaitExit(), 0);
    pollfd closed{keyer, 0, 0};
    EXPECT_EQ(::poll(&closed, 1, 1000), 1);
    EXPECT_TRUE(closed.revents & POLLHUP) << "the keying device was let go";
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ini);
    ::close(keyer);
}

// Keyed through RTS of a remote port: a server that floods the line (its answers stuck
// behind the data) or stops reading must not hold the exit. The program ends within a
// second, and a server that still reads gets the release.
TEST_P(SignalExit, EndsWithinASecondWhenARemotePortsServerFloodsOrStalls)
{
    for (const bool flood : {true, false}) {
        SCOPED_TRACE(flood ? "flooding server" : "server that stops reading");
        testkit::ScriptedServer server;
        const QByteArray ini = QByteArray("[TX Control]\r\nComPort=1\r\nTXMode=CONT\r\nTXEnabled=ON\r\nSYNC=ON\r\n"
                                          "CTS=IGNORE\r\nPTTOnDelay=20\r\nPTTOffDelay=20\r\n[Settings]\r\n"
                                          "Code=ASCII\r\nRate=9600\r\nMyCall=K9XYZ\r\n[Ports]\r\nCOM1=") +
                               QByteArray::fromStdString(server.Address()) + "\r\n";
        QFile f(dir_.filePath(QStringLiteral("zorvek.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
        f.close();
        ASSERT_TRUE(Spawn());
        ASSERT_TRUE(server.AwaitData(1)) << "the program never sent its idle characters";
        const auto keyed = server.Requests();
        ASSERT_NE(std::find(keyed.begin(), keyed.end(), std::pair<int, std::string>{telnet::cpSetControl, "\x0b"}),
                  keyed.end())
            << "keyed through the server's RTS";
        if (flood)
            server.Flood(std::string(4096, 'x'), 100'000);
        else
            server.StopReading();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the program's buffers fill meanwhile
        server.ClearRequests();

        const auto signalled = Clock::now();
        ASSERT_EQ(::kill(pid_, GetParam()), 0);
        EXPECT_EQ(AwaitExit(), 0);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
        // The goal is a second; the bound is generous for a loaded machine or a sanitizer's
        // slow build. Without the fix the exit waited 4 to 6.7 s.
        EXPECT_LT(took.count(), 3000) << "the exit took " << took.count() << " ms";
        if (flood) {
            const auto requests = server.Requests();
            EXPECT_NE(std::find(requests.begin(), requests.end(),
                                std::pair<int, std::string>{telnet::cpSetControl, "\x0c"}),
                      requests.end())
                << "the release reached the server";
        }
    }
}

// Sending on a sound-card port when the sound server wedges (SIGSTOP): the capture and
// playback threads are stuck in a read and a write the server never answers; a signal
// still ends the program within a second.
TEST_P(SignalExit, EndsWithinASecondWhenTheSoundServerWedges)
{
    if (testkit::FindProgram("pulseaudio").empty()) GTEST_SKIP() << "pulseaudio is not installed";
    testkit::PulseServer server({"tu"});
    if (!server.Ready()) GTEST_SKIP() << server.Why();
    const QByteArray ini = "[TX Control]\r\nComPort=1\r\nTXMode=CONT\r\nTXEnabled=ON\r\nSYNC=ON\r\n"
                           "CTS=IGNORE\r\nPTTOnDelay=20\r\nPTTOffDelay=20\r\n[Settings]\r\nCode=BAUDOT\r\n"
                           "Rate=45\r\nMyCall=K9XYZ\r\n[Ports]\r\nCOM1=audio:tu.monitor,tu\r\n[Keying]\r\nPTT=NONE\r\n";
    QFile f(dir_.filePath(QStringLiteral("zorvek.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ini);
    f.close();
    ASSERT_TRUE(Spawn());  // PULSE_SERVER, set by the server, is inherited
    // The program plays into the server: its stream shows among the server's clients.
    bool playing = false;
    for (int i = 0; i < 500 && !playing; ++i) {
        std::string out;
        playing = testkit::RunProgram({testkit::FindProgram("pactl"), "list", "short", "sink-inputs"}, &out) == 0 &&
                  !out.empty();
        if (!playing) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(playing) << "the program never played into the server";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    server.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // what the server had buffered runs out

    const auto signalled = Clock::now();
    ASSERT_EQ(::kill(pid_, GetParam()), 0);
    EXPECT_EQ(AwaitExit(), 0);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
    EXPECT_LT(took.count(), 3000) << "the exit took " << took.count() << " ms (the goal is a second)";
    server.Continue();
}

// Start-up without a settings file stops at its warning box; a signal must end the program
// there too (the box's own event loop serves it), without creating the file.
TEST_P(SignalExit, EndsTheProgramWhileStartUpShowsABox)
{
    ASSERT_TRUE(Spawn());
    // The box comes within moments; a signal before it must end the program as well.
    const auto until = Clock::now() + std::chrono::milliseconds(700);
    while (Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(::kill(pid_, GetParam()), 0);
    EXPECT_EQ(AwaitExit(), 0);
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("zorvek.ini")))) << "a signal is no save";
}

// kill -9 gives the program no chance to release anything: the port's hang-up drops RTS
// and DTR, and the guard the program started releases a radio keyed through rigctld.
using KilledWhileKeyed = SignalExit;

// The guard may also be killed on its own while the radio is keyed: the program then starts
// a new one at once, so a kill -9 of the program afterwards still leaves the radio released.
TEST_F(KilledWhileKeyed, TheGuardReleasesTheRadioKeyedThroughRigctld)
{
    if (!rigPort_) GTEST_SKIP() << "rigctld is not installed (scripts/install-deps installs libhamlib-utils)";
    for (const bool guardKilledFirst : {false, true}) {
        SCOPED_TRACE(guardKilledFirst ? "the guard killed alone first" : "the program killed");
        WriteKeyingIni();
        ASSERT_TRUE(Spawn());
        ASSERT_TRUE(AwaitTransmission()) << "the program never sent its idle characters";
        ASSERT_EQ(AwaitRadioPtt("1"), "1");
        if (guardKilledFirst) {
            const std::vector<pid_t> guards = testkit::ChildrenOf(pid_);
            ASSERT_EQ(guards.size(), 1u) << "one guard";
            ASSERT_EQ(::kill(guards[0], SIGKILL), 0);
            std::vector<pid_t> now;
            for (const auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
                now = testkit::ChildrenOf(pid_);
                if (now.size() == 1 && now[0] != guards[0]) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ASSERT_EQ(now.size(), 1u) << "the dead guard was reaped and one new guard runs";
            EXPECT_NE(now[0], guards[0]);
        }
        ASSERT_EQ(::kill(pid_, SIGKILL), 0);
        ASSERT_EQ(AwaitExit(), 128 + SIGKILL);
        EXPECT_EQ(AwaitRadioPtt("0"), "0") << "the radio was left keyed after kill -9";
    }
}

// A signal ends the program promptly whatever it waits for: a rigctld that stopped
// answering (the release goes out first, its answer is waited for only briefly), or a long
// CTSDelay the cycle is inside. Bounded generously: without the bound these take 4 to 10 s.
using PromptExit = SignalExit;

TEST_F(PromptExit, EndsPromptlyWhateverThePeerOrTheKeyingWaitDoes)
{
    const QByteArray base = QByteArray("[TX Control]\r\nComPort=1\r\nTXMode=CONT\r\nTXEnabled=ON\r\nSYNC=ON\r\n"
                                       "PTTOnDelay=20\r\nPTTOffDelay=20\r\n[Settings]\r\nCode=ASCII\r\n"
                                       "Rate=9600\r\nMyCall=K9XYZ\r\n[Ports]\r\nCOM1=") +
                            ::ptsname(master_) + "\r\n";
    {
        SCOPED_TRACE("a rigctld that answered the keying and then fell silent");
        testkit::ScriptedRigctld silent({"RPRT 0\n"});
        QFile f(dir_.filePath(QStringLiteral("zorvek.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(base + "CTS=IGNORE\r\n[Keying]\r\nPTT=rigctld://127.0.0.1:" +
                QByteArray::fromStdString(silent.Address().Port) + "\r\n");
        f.close();
        ASSERT_TRUE(Spawn());
        ASSERT_TRUE(AwaitTransmission());
        const auto signalled = Clock::now();
        ASSERT_EQ(::kill(pid_, SIGTERM), 0);
        EXPECT_EQ(AwaitExit(), 0);
        EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(3));
        const auto commands = silent.Commands();
        ASSERT_GE(commands.size(), 2u);
        EXPECT_EQ(commands[0], "T 1");
        EXPECT_EQ(commands[1], "T 0") << "the release goes out first";
    }
    {
        SCOPED_TRACE("inside a CTSDelay of 10 s");
        QFile f(dir_.filePath(QStringLiteral("zorvek.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(base + "CTS=ACTIVE\r\nCTSDelay=10000\r\n");  // a pseudo-terminal's CTS reads on
        f.close();
        ASSERT_TRUE(Spawn());
        std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up, then the first cycle waits
        const auto signalled = Clock::now();
        ASSERT_EQ(::kill(pid_, SIGTERM), 0);
        EXPECT_EQ(AwaitExit(), 0);
        EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(3));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalExit, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

} // namespace
} // namespace zorvek
