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
    ~PumpTest() override { StopPump(Pump); }

    void Start(std::vector<bool> results)
    {
        cycleResults = std::move(results);
        Pump = std::make_unique<IOThread>(
            mainThread.Poster(),
            [this] {
                if (throwInCycle) throw std::runtime_error("cycle failed");
                const bool idle = cycles < cycleResults.size() ? cycleResults[cycles] : true;
                ++cycles;
                Log(idle ? "idle cycle" : "busy cycle");
                return idle;
            },
            [this](int ms) { Log("sleep " + std::to_string(ms)); });
    }

    void Log(const std::string& entry)
    {
        std::lock_guard lock(mutex);
        log.push_back(entry);
    }
    std::vector<std::string> Logged()
    {
        std::lock_guard lock(mutex);
        return log;
    }

    ManualMainThread mainThread;
    std::unique_ptr<IOThread> Pump;
    std::vector<bool> cycleResults;
    std::size_t cycles = 0;  // main (test) thread only
    bool throwInCycle = false;
    std::mutex mutex;
    std::vector<std::string> log;
};

TEST_F(PumpTest, SleepsOnlyAfterACycleThatWroteNothing)
{
    Start({false, false, true, true});
    EXPECT_TRUE(Pump->Idle());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(mainThread.RunNext());
    ASSERT_TRUE(mainThread.AwaitPosted(5));  // the pump is past its fourth sleep
    const std::vector<std::string> expected = {"busy cycle", "busy cycle", "idle cycle", "sleep 10",
                                               "idle cycle", "sleep 10"};
    EXPECT_EQ(Logged(), expected);
}

TEST_F(PumpTest, IdleIsTheResultOfTheLastCycle)
{
    Start({false});
    ASSERT_TRUE(mainThread.RunNext());
    ASSERT_TRUE(mainThread.AwaitPosted(2));
    EXPECT_FALSE(Pump->Idle());
}

TEST_F(PumpTest, StopWithARequestQueuedNeitherBlocksNorRunsAnotherCycle)
{
    Start({});
    ASSERT_TRUE(mainThread.AwaitPosted(1));
    StopPump(Pump);  // the pump is waiting for this very thread
    EXPECT_EQ(Pump, nullptr);

    EXPECT_EQ(mainThread.RunPending(), 1);
    EXPECT_EQ(cycles, 0u);
    EXPECT_EQ(mainThread.Posted(), 1);
}

TEST_F(PumpTest, StopFromInsideACycleEndsThePump)
{
    Pump = std::make_unique<IOThread>(mainThread.Poster(), [this] {
        ++cycles;
        StopPump(Pump);
        return true;
    });
    ASSERT_TRUE(mainThread.RunNext());
    EXPECT_EQ(cycles, 1u);
    EXPECT_EQ(Pump, nullptr);
    EXPECT_EQ(mainThread.RunPending(), 0);
}

TEST_F(PumpTest, NoCycleRunsWhileSuspendedNotEvenOneAlreadyAskedFor)
{
    Start({});
    ASSERT_TRUE(mainThread.AwaitPosted(1));
    Pump->Suspend();
    EXPECT_EQ(mainThread.RunPending(), 1);
    EXPECT_EQ(cycles, 0u);

    Pump->Resume();
    ASSERT_TRUE(mainThread.RunNext());
    EXPECT_EQ(cycles, 1u);
}

TEST_F(PumpTest, ACycleThatThrowsEndsThePump)
{
    throwInCycle = true;
    Start({});
    ASSERT_TRUE(mainThread.RunNext());
    // Either the pump ends, or (wrongly) it asks again.
    for (int i = 0; i < 5'000'000 && !Pump->Finished() && mainThread.Posted() < 2; ++i) std::this_thread::yield();
    EXPECT_TRUE(Pump->Finished());
    EXPECT_EQ(mainThread.Posted(), 1);
    EXPECT_TRUE(Logged().empty()) << "a failed cycle is not idle: no sleep";
}

// ---- resting: after a cycle at rest the pump asks again only when woken --------------

class PumpRestTest : public PumpTest {
protected:
    // Cycles are all idle; `rests` says, cycle by cycle, whether each one came to rest.
    // duringCycle runs inside the cycle (a writer that drains meanwhile).
    void StartResting(std::vector<bool> rests, int restMaxMs = 3'600'000)
    {
        restResults = std::move(rests);
        Pump = std::make_unique<IOThread>(
            mainThread.Poster(),
            [this] {
                ++cycles;
                Log("idle cycle");
                if (duringCycle) std::exchange(duringCycle, nullptr)();
                return true;
            },
            [this](int ms) { Log("sleep " + std::to_string(ms)); },
            [this] {
                const bool rest = cycles <= restResults.size() && restResults[cycles - 1];
                if (rest) Log("rest");
                return rest;
            },
            restMaxMs);
    }

    std::vector<bool> restResults;
    std::function<void()> duringCycle;
};

TEST_F(PumpRestTest, AfterARestTheNextRequestWaitsForAWake)
{
    StartResting({true, false});
    ASSERT_TRUE(mainThread.RunNext());
    // Resting for an hour at most: only the wake can bring the next request.
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_EQ(mainThread.Posted(), 1) << "no request while resting";
    Pump->Waker()();
    ASSERT_TRUE(mainThread.RunNext());
    ASSERT_TRUE(mainThread.AwaitPosted(3));
    const std::vector<std::string> expected = {"idle cycle", "rest", "idle cycle", "sleep 10"};
    EXPECT_EQ(Logged(), expected) << "a cycle not at rest is followed by the 10 ms pause as ever";
}

TEST_F(PumpRestTest, AWakeDuringTheCycleIsNotLost)
{
    StartResting({true});
    duringCycle = [this] { Pump->Waker()(); };  // the writer drains while the cycle runs
    ASSERT_TRUE(mainThread.RunNext());
    EXPECT_TRUE(mainThread.AwaitPosted(2)) << "the rest ends at once";
}

TEST_F(PumpRestTest, ResumeAndStopEndARest)
{
    StartResting({true, true});
    ASSERT_TRUE(mainThread.RunNext());
    Pump->Suspend();
    Pump->Resume();
    ASSERT_TRUE(mainThread.AwaitPosted(2)) << "what held the pump may have changed the cycle's inputs";
    ASSERT_TRUE(mainThread.RunNext());
    StopPump(Pump);  // from the rest: returns without waiting an hour
    EXPECT_EQ(Pump, nullptr);
}

TEST_F(PumpRestTest, ARestEndsByItselfAfterItsLongestSpan)
{
    StartResting({true}, 1);
    ASSERT_TRUE(mainThread.RunNext());
    EXPECT_TRUE(mainThread.AwaitPosted(2));
}

} // namespace
} // namespace zorvek
