// Keying through Hamlib's rigctld with its dummy radio, started by the test; a second
// connection asks the radio for its PTT state, as another program would.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "link/commerror.h"
#include "support/rigctldserver.h"
#include "support/scriptedrigctld.h"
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
        ASSERT_TRUE(rig.Start(extra, port));
        address = rig.Address();
    }
    std::string RadioPtt() const { return rig.RadioPtt(); }

    PttLostNotify CountLosses()
    {
        return [this] {
            {
                std::lock_guard lock(mutex);
                ++losses;
            }
            changed.notify_all();
        };
    }

    bool AwaitLoss()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [this] { return losses > 0; });
    }

    int Losses()
    {
        std::lock_guard lock(mutex);
        return losses;
    }

    testkit::RigctldServer rig;
    HostPort address;
    std::mutex mutex;
    std::condition_variable changed;
    int losses = 0;
};

TEST_F(RigctldTest, KeyingSetsPttOnTheRadioAndReleaseClearsIt)
{
    RigctldPtt ptt(address, CountLosses());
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
    rig.Kill();
    Start({});  // without a PTT type the dummy radio answers T with an error
    RigctldPtt ptt(address, CountLosses());
    try {
        ptt.SetKeyed(true);
        FAIL() << "keying reported done";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceRTSControl);
    }
    EXPECT_FALSE(ptt.IsKeyed());
    EXPECT_EQ(Losses(), 0) << "a refusal is not a lost connection";
}

TEST_F(RigctldTest, RigctldKilledWhileKeyedIsReportedOnceAndReleasesTheKeying)
{
    RigctldPtt ptt(address, CountLosses());
    ptt.SetKeyed(true);
    rig.Kill();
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
    RigctldPtt ptt(address, CountLosses());
    ptt.SetKeyed(true);
    rig.Kill();
    ASSERT_TRUE(AwaitLoss());
    // rigctld comes back on the same port with the radio still keyed.
    Start({"-P", "RIG"}, rig.tcpPort);
    {
        int fd = -1;
        ASSERT_EQ(ConnectTcp(address, 2000, fd), 0);
        [[maybe_unused]] auto n = ::send(fd, "T 1\n", 4, MSG_NOSIGNAL);
        pollfd p{fd, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 2000), 0);
        ::close(fd);
    }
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
// is told once, not again by each failed keying.
TEST(RigctldPtt, ReconnectsBackOffAndALossIsToldOnce)
{
    testkit::ScriptedRigctld rig({"RPRT 0\n", "RPRT 0\n"});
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

    advance(RigctldPtt::kFirstBackOff);
    ptt.SetKeyed(true);
    EXPECT_EQ(rig.Connections(), 2);
    EXPECT_TRUE(ptt.IsKeyed());
    EXPECT_FALSE(ptt.FailureReported()) << "keyed again: a new failure is news";
    std::lock_guard lock(mutex);
    EXPECT_EQ(losses, 1);
}

} // namespace
} // namespace zorvek
