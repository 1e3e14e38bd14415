// Keying through Hamlib's rigctld with its dummy radio, started by the test; a second
// connection asks the radio for its PTT state, as another program would.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>

#include "link/commerror.h"
#include "support/rigctldserver.h"
#include "support/scriptedrigctld.h"
#include "support/tempdir.h"
#include "transmit/rigctldptt.h"

namespace zorvek {
namespace {

class RigctldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (testkit::RigctldServer::Program().empty())
            GTEST_SKIP() << "rigctld is not installed (scripts/install-deps installs libhamlib-utils)";
        Start({"-P", "RIG"});  // the dummy radio keys through its CAT commands
    }

    void Start(const std::vector<std::string>& extra, int port = 0)
    {
        ASSERT_TRUE(rig_.Start(extra, port));
        address_ = rig_.Address();
    }
    std::string RadioPtt() const { return rig_.RadioPtt(); }
    // rigctld comes back on the same port with the radio still keyed at the rig.
    void ComeBackWithTheRadioKeyed()
    {
        Start({"-P", "RIG"}, rig_.TcpPort);
        int fd = -1;
        ASSERT_EQ(ConnectTcp(address_, 2000, fd), 0);
        [[maybe_unused]] auto n = ::send(fd, "T 1\n", 4, MSG_NOSIGNAL);
        pollfd p{fd, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 2000), 0);
        ::close(fd);
    }

    PttLostNotify CountLosses()
    {
        return [this] {
            {
                std::lock_guard lock(mutex_);
                ++losses_;
            }
            changed_.notify_all();
        };
    }

    bool AwaitLoss()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return losses_ > 0; });
    }

    int Losses()
    {
        std::lock_guard lock(mutex_);
        return losses_;
    }

    testkit::RigctldServer rig_;
    HostPort address_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int losses_ = 0;
};

TEST_F(RigctldTest, KeyingSetsPttOnTheRadioAndReleaseClearsIt)
{
    RigctldPtt ptt(address_, CountLosses());
    EXPECT_EQ(RadioPtt(), "0");
    ptt.SetKeyed(true);
    EXPECT_TRUE(ptt.IsKeyed());
    EXPECT_EQ(RadioPtt(), "1");
    ptt.SetKeyed(false);
    EXPECT_FALSE(ptt.IsKeyed());
    EXPECT_EQ(RadioPtt(), "0");
    EXPECT_EQ(Losses(), 0);
}

TEST_F(RigctldTest, ARadioThatRefusesKeyingRaisesAndStaysUnkeyed)
{
    rig_.Kill();
    Start({});  // without a PTT type the dummy radio answers T with an error
    RigctldPtt ptt(address_, CountLosses());
    try {
        ptt.SetKeyed(true);
        FAIL() << "keying reported done";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceRTSControl);
    }
    EXPECT_FALSE(ptt.IsKeyed());
    EXPECT_EQ(Losses(), 0) << "a refusal is not a lost connection";
    // A refusal is an answer: the radio did not key. The box says what rigctld answered
    // and what to set instead.
    EXPECT_FALSE(ptt.KeyingUnknown());
    const std::string text = ptt.FailureText();
    EXPECT_NE(text.find("refused to key the transmitter: it answered RPRT -"), std::string::npos) << text;
    EXPECT_NE(text.find("[Keying] PTT"), std::string::npos) << text;
}

TEST_F(RigctldTest, RigctldKilledWhileKeyedIsReportedOnceAndReleasesTheKeying)
{
    RigctldPtt ptt(address_, CountLosses());
    ptt.SetKeyed(true);
    rig_.Kill();
    ASSERT_TRUE(AwaitLoss());
    EXPECT_FALSE(ptt.IsKeyed());
    EXPECT_FALSE(ptt.IsConnected());

    EXPECT_NO_THROW(ptt.SetKeyed(false)) << "the loss was reported already";
    EXPECT_THROW(ptt.SetKeyed(true), ECommError) << "nothing to key through";
    EXPECT_FALSE(ptt.IsKeyed());
    EXPECT_EQ(Losses(), 1);
}

TEST_F(RigctldTest, AReleaseAfterALossReleasesTheRadioOnceRigctldIsBack)
{
    RigctldPtt ptt(address_, CountLosses());
    ptt.SetKeyed(true);
    rig_.Kill();
    ASSERT_TRUE(AwaitLoss());
    ComeBackWithTheRadioKeyed();
    ASSERT_EQ(RadioPtt(), "1");
    ptt.SetKeyed(false);
    EXPECT_EQ(RadioPtt(), "0");
    EXPECT_EQ(Losses(), 1);
}

TEST(RigctldPtt, NoRigctldMeansKeyingFails)
{
    RigctldPtt ptt({"127.0.0.1", std::to_string(testkit::FreeTcpPort())}, {}, std::chrono::milliseconds(500));
    EXPECT_THROW(ptt.SetKeyed(true), ECommError);
    EXPECT_FALSE(ptt.IsKeyed());
    EXPECT_NO_THROW(ptt.SetKeyed(false));
}

// The caller waits for rigctld's answer in its own wait (the terminal serves its events
// there): the command is out and unanswered while that wait runs, and the keying counts
// only once the answer came.
TEST(RigctldPtt, TheCallerWaitsForTheAnswerInItsOwnWait)
{
    testkit::ScriptedRigctld rig({});  // answers nothing by itself
    bool answeredInWait = false;
    RigctldPttOptions options;
    options.Timeout = std::chrono::milliseconds(500);
    options.Wait = [&](const std::function<bool()>& done) {
        while (!done()) {
            const auto commands = rig.Commands();
            if (!answeredInWait && !commands.empty() && commands.back() == "T 1") {
                EXPECT_FALSE(done()) << "keying counted before rigctld answered";
                answeredInWait = rig.SendUnasked("RPRT 0\n");
            }
            std::this_thread::yield();
        }
    };
    RigctldPtt ptt(rig.Address(), {}, options);
    ptt.SetKeyed(true);
    EXPECT_TRUE(answeredInWait);
    EXPECT_TRUE(ptt.IsKeyed());
}

// After a loss, keying in CONT asks at every cycle: new connections back off, and the loss
// is told once, not again by each failed keying. The radio was keyed when rigctld went:
// the rigctld that comes back hears "T 0" before anything else.
TEST(RigctldPtt, ReconnectsBackOffAndALossIsToldOnce)
{
    testkit::ScriptedRigctld rig({"RPRT 0\n", "RPRT 0\n", "RPRT 0\n"});
    auto now = std::chrono::steady_clock::now();
    std::mutex mutex;
    std::condition_variable changed;
    int losses = 0;
    RigctldPttOptions options;
    options.Timeout = std::chrono::milliseconds(500);
    options.Now = [&] {
        std::lock_guard lock(mutex);
        return now;
    };
    auto advance = [&](std::chrono::milliseconds by) {
        std::lock_guard lock(mutex);
        now += by;
    };
    RigctldPtt ptt(rig.Address(), [&] {
        std::lock_guard lock(mutex);
        ++losses;
        changed.notify_all();
    }, options);
    ptt.SetKeyed(true);
    ASSERT_TRUE(ptt.IsKeyed());

    rig.CloseClient();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return losses > 0; }));
    }
    EXPECT_TRUE(ptt.FailureReported());
    for (int cycle = 0; cycle < 5; ++cycle) EXPECT_THROW(ptt.SetKeyed(true), ECommError);
    EXPECT_EQ(rig.Connections(), 1) << "no new connection before the back-off has passed";
    EXPECT_TRUE(ptt.FailureReported()) << "the failed keyings need no box of their own";

    EXPECT_TRUE(ptt.KeyingUnknown()) << "the radio may still be keyed at the rig";

    advance(RigctldPtt::kFirstBackOff);
    ptt.SetKeyed(true);
    EXPECT_EQ(rig.Connections(), 2);
    EXPECT_EQ(rig.Commands(), (std::vector<std::string>{"T 1", "T 0", "T 1"}));
    EXPECT_TRUE(ptt.IsKeyed());
    EXPECT_FALSE(ptt.FailureReported()) << "keyed again: a new failure is news";
    std::lock_guard lock(mutex);
    EXPECT_EQ(losses, 1);
}

// ---- a radio whose keying is unknown ------------------------------------------------------

// rigctld answers the keying with garbage, or not at all in time: the radio may have keyed.
// The keying shows unknown, the release goes out (on a new connection: the old one may
// still carry the late answer) and confirms the radio released.
TEST(RigctldPtt, AKeyWithoutAnAnswerLeavesTheKeyingUnknownUntilAReleaseIsConfirmed)
{
    const struct {
        const char* Name;
        std::string Answer;  // to "T 1"; empty: none
    } cases[] = {{"garbage", "RPRT ok\n"}, {"silence", ""}, {"a number out of range", "RPRT -4294967296\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        testkit::ScriptedRigctld rig({c.Answer, "RPRT 0\n"});
        RigctldPttOptions options;
        options.Timeout = std::chrono::milliseconds(300);
        RigctldPtt ptt(rig.Address(), {}, options);
        EXPECT_THROW(ptt.SetKeyed(true), ECommError);
        EXPECT_FALSE(ptt.IsKeyed());
        EXPECT_TRUE(ptt.KeyingUnknown());
        EXPECT_NE(ptt.FailureText().find("may be transmitting"), std::string::npos) << ptt.FailureText();

        ptt.SetKeyed(false);
        EXPECT_EQ(rig.Commands(), (std::vector<std::string>{"T 1", "T 0"}));
        EXPECT_EQ(rig.Connections(), 2);
        EXPECT_FALSE(ptt.KeyingUnknown());
    }
}

// rigctld dies while the radio is keyed: the radio stays keyed at the rig. When rigctld
// comes back, the first thing it hears is "T 0", without anybody asking for a release.
TEST_F(RigctldTest, ARadioLeftKeyedByALostRigctldIsReleasedWhenItComesBack)
{
    std::mutex releasedMutex;
    bool released = false;
    RigctldPttOptions options;
    options.Released = [&] {
        std::lock_guard lock(releasedMutex);
        released = true;
    };
    RigctldPtt ptt(address_, CountLosses(), options);
    ptt.SetKeyed(true);
    rig_.Kill();
    ASSERT_TRUE(AwaitLoss());
    EXPECT_TRUE(ptt.KeyingUnknown()) << "the loss leaves the radio keyed, for all we know";

    ComeBackWithTheRadioKeyed();
    std::string ptt0 = RadioPtt();
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
         (ptt0 != "0" || ptt.KeyingUnknown()) && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ptt0 = RadioPtt();
    }
    EXPECT_EQ(ptt0, "0") << "released without a release being asked for";
    EXPECT_FALSE(ptt.KeyingUnknown());
    std::lock_guard lock(releasedMutex);
    EXPECT_TRUE(released) << "the owner hears the keying is known again";
}

// The program's end does not wait for a silent rigctld: a keying in flight is cut short,
// the release goes out, and its answer is awaited only briefly (then the guard acts).
TEST(RigctldPtt, TheExitsReleaseCutsShortAKeyingInFlightAndWaitsOnlyBriefly)
{
    testkit::ScriptedRigctld rig({});  // silent
    RigctldPttOptions options;
    options.Timeout = std::chrono::seconds(5);
    options.ExitWait = std::chrono::milliseconds(200);
    auto ptt = std::make_unique<RigctldPtt>(rig.Address(), PttLostNotify{}, options);
    std::thread keying([&] { EXPECT_THROW(ptt->SetKeyed(true), ECommError); });
    for (int i = 0; i < 500 && rig.Commands().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(rig.Commands(), std::vector<std::string>{"T 1"});

    const auto start = std::chrono::steady_clock::now();
    ptt->ReleaseForExit();
    keying.join();
    ptt.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(2)) << "the exit waited out rigctld's time limit";
    const auto commands = rig.Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "T 0");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "T 1"), 1) << "nothing keys after the exit";
}

// The guard killed on its own: it is reaped, and a radio that may be keyed gets a new one
// at once; a guard that cannot be started keeps the radio from being keyed at all.
TEST(RigctldPtt, AGuardKilledAloneIsReapedAndReplaced)
{
    testkit::TempDir dir;
    const std::string guard = dir.File("guard");
    testkit::WriteBytes(guard, "#!/bin/sh\nexec cat >/dev/null\n");
    ::chmod(guard.c_str(), 0755);
    testkit::ScriptedRigctld rig({"RPRT 0\n", "RPRT 0\n"});
    RigctldPttOptions options;
    options.Timeout = std::chrono::milliseconds(500);
    options.GuardProgram = guard;
    RigctldPtt ptt(rig.Address(), {}, options);
    ptt.SetKeyed(true);
    const pid_t first = ptt.GuardPid();
    ASSERT_GT(first, 0);

    ASSERT_EQ(::kill(first, SIGKILL), 0);
    pid_t second = 0;
    for (int i = 0; i < 500 && (second = ptt.GuardPid()) == first; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first) << "the keyed radio has a guard again";
    EXPECT_NE(::access(("/proc/" + std::to_string(first)).c_str(), F_OK), 0) << "the dead guard was reaped";
    ptt.SetKeyed(false);
}

TEST(RigctldPtt, WithoutAGuardNothingIsKeyed)
{
    testkit::ScriptedRigctld rig({"RPRT 0\n"});
    RigctldPttOptions options;
    options.Timeout = std::chrono::milliseconds(500);
    options.GuardProgram = "/nonexistent/zorvek";
    RigctldPtt ptt(rig.Address(), {}, options);
    EXPECT_THROW(ptt.SetKeyed(true), ECommError);
    EXPECT_TRUE(rig.Commands().empty()) << "no T 1 without a guard";
    EXPECT_NE(ptt.FailureText().find("guard"), std::string::npos) << ptt.FailureText();
}

} // namespace
} // namespace zorvek
