#include "link/iothread.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/manualmainthread.h"

namespace zorvek {
namespace {

using testkit::ManualMainThread;

// The pump with a scripted cycle and a recorded sleep; the test thread is the main thread.
class PumpTest : public ::testing::Test {
protected:
    ~PumpTest() override { StopPump(pump_); }

    void Start(std::vector<bool> results)
    {
        cycleResults_ = std::move(results);
        pump_ = std::make_unique<IOThread>(
            mainThread_.Poster(),
            [this] {
                if (throwInCycle_) throw std::runtime_error("cycle failed");
                const bool idle = cycles_ < cycleResults_.size() ? cycleResults_[cycles_] : true;
                ++cycles_;
                Log(idle ? "idle cycle" : "busy cycle");
                return idle;
            },
            [this](int ms) { Log("sleep " + std::to_string(ms)); });
    }

    void Log(const std::string& entry)
    {
        std::lock_guard lock(mutex_);
        log_.push_back(entry);
    }
    std::vector<std::string> Logged()
    {
        std::lock_guard lock(mutex_);
        return log_;
    }

    ManualMainThread mainThread_;
    std::unique_ptr<IOThread> pump_;
    std::vector<bool> cycleResults_;
    std::size_t cycles_ = 0;  // main (test) thread only
    bool throwInCycle_ = false;
    std::mutex mutex_;
    std::vector<std::string> log_;
};

TEST_F(PumpTest, SleepsOnlyAfterACycleThatWroteNothing)
{
    Start({false, false, true, true});
    EXPECT_TRUE(pump_->Idle());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(mainThread_.RunNext());
    ASSERT_TRUE(mainThread_.AwaitPosted(5));  // the pump is past its fourth sleep
    const std::vector<std::string> expected = {"busy cycle", "busy cycle", "idle cycle", "sleep 10",
                                               "idle cycle", "sleep 10"};
    EXPECT_EQ(Logged(), expected);
}

TEST_F(PumpTest, IdleIsTheResultOfTheLastCycle)
{
    Start({false});
    ASSERT_TRUE(mainThread_.RunNext());
    ASSERT_TRUE(mainThread_.AwaitPosted(2));
    EXPECT_FALSE(pump_->Idle());
}

TEST_F(PumpTest, StopWithARequestQueuedNeitherBlocksNorRunsAnotherCycle)
{
    Start({});
    ASSERT_TRUE(mainThread_.AwaitPosted(1));
    StopPump(pump_);  // the pump is waiting for this very thread
    EXPECT_EQ(pump_, nullptr);

    EXPECT_EQ(mainThread_.RunPending(), 1);
    EXPECT_EQ(cycles_, 0u);
    EXPECT_EQ(mainThread_.Posted(), 1);
}

TEST_F(PumpTest, StopFromInsideACycleEndsThePump)
{
    pump_ = std::make_unique<IOThread>(mainThread_.Poster(), [this] {
        ++cycles_;
        StopPump(pump_);
        return true;
    });
    ASSERT_TRUE(mainThread_.RunNext());
    EXPECT_EQ(cycles_, 1u);
    EXPECT_EQ(pump_, nullptr);
    EXPECT_EQ(mainThread_.RunPending(), 0);
}

TEST_F(PumpTest, NoCycleRunsWhileSuspendedNotEvenOneAlreadyAskedFor)
{
    Start({});
    ASSERT_TRUE(mainThread_.AwaitPosted(1));
    pump_->Suspend();
    EXPECT_EQ(mainThread_.RunPending(), 1);
    EXPECT_EQ(cycles_, 0u);

    pump_->Resume();
    ASSERT_TRUE(mainThread_.RunNext());
    EXPECT_EQ(cycles_, 1u);
}

TEST_F(PumpTest, ACycleThatThrowsEndsThePump)
{
    throwInCycle_ = true;
    Start({});
    ASSERT_TRUE(mainThread_.RunNext());
    // Either the pump ends, or (wrongly) it asks again.
    for (int i = 0; i < 5'000'000 && !pump_->Finished() && mainThread_.Posted() < 2; ++i) std::this_thread::yield();
    EXPECT_TRUE(pump_->Finished());
    EXPECT_EQ(mainThread_.Posted(), 1);
    EXPECT_TRUE(Logged().empty()) << "a failed cycle is not idle: no sleep";
}

// ---- resting: after a cycle at rest the pump asks again only when woken --------------

class PumpRestTest : public PumpTest {
protected:
    // Cycles are all idle; `rests` says, cycle by cycle, whether each one came to rest.
    // duringCycle runs inside the cycle (a writer that drains meanwhile).
    void StartResting(std::vector<bool> rests, int restMaxMs = 3'600'000)
    {
        restResults_ = std::move(rests);
        pump_ = std::make_unique<IOThread>(
            mainThread_.Poster(),
            [this] {
                ++cycles_;
                Log("idle cycle");
                if (duringCycle_) std::exchange(duringCycle_, nullptr)();
                return true;
            },
            [this](int ms) { Log("sleep " + std::to_string(ms)); },
            [this] {
                const bool rest = cycles_ <= restResults_.size() && restResults_[cycles_ - 1];
                if (rest) Log("rest");
                return rest;
            },
            restMaxMs);
    }

    std::vector<bool> restResults_;
    std::function<void()> duringCycle_;
};

TEST_F(PumpRestTest, AfterARestTheNextRequestWaitsForAWake)
{
    StartResting({true, false});
    ASSERT_TRUE(mainThread_.RunNext());
    // Resting for an hour at most: only the wake can bring the next request.
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_EQ(mainThread_.Posted(), 1) << "no request while resting";
    pump_->Waker()();
    ASSERT_TRUE(mainThread_.RunNext());
    ASSERT_TRUE(mainThread_.AwaitPosted(3));
    const std::vector<std::string> expected = {"idle cycle", "rest", "idle cycle", "sleep 10"};
    EXPECT_EQ(Logged(), expected) << "a cycle not at rest is followed by the 10 ms pause as ever";
}

TEST_F(PumpRestTest, AWakeDuringTheCycleIsNotLost)
{
    StartResting({true});
    duringCycle_ = [this] { pump_->Waker()(); };  // the writer drains while the cycle runs
    ASSERT_TRUE(mainThread_.RunNext());
    EXPECT_TRUE(mainThread_.AwaitPosted(2)) << "the rest ends at once";
}

TEST_F(PumpRestTest, ResumeAndStopEndARest)
{
    StartResting({true, true});
    ASSERT_TRUE(mainThread_.RunNext());
    pump_->Suspend();
    pump_->Resume();
    ASSERT_TRUE(mainThread_.AwaitPosted(2)) << "what held the pump may have changed the cycle's inputs";
    ASSERT_TRUE(mainThread_.RunNext());
    StopPump(pump_);  // from the rest: returns without waiting an hour
    EXPECT_EQ(pump_, nullptr);
}

TEST_F(PumpRestTest, ARestEndsByItselfAfterItsLongestSpan)
{
    StartResting({true}, 1);
    ASSERT_TRUE(mainThread_.RunNext());
    EXPECT_TRUE(mainThread_.AwaitPosted(2));
}

} // namespace
} // namespace zorvek
