// The remote port against servers that misbehave: one that floods negotiations and reads
// nothing, one that floods data or answers nobody asked for, one that opens a
// sub-negotiation and never ends it. The driver must stay bounded in memory, never hang,
// and report the port lost once.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "link/readthread.h"
#include "link/rfc2217driver.h"
#include "link/telnetcodec.h"
#include "support/notificationlog.h"
#include "support/scriptedserver.h"

namespace zorvek {
namespace {

using namespace telnet;
using namespace std::chrono_literals;
using testkit::Bytes;
using testkit::NotificationLog;
using testkit::ScriptedServer;

// Short, so a hang shows as a failure soon; every wait below is only a guard against one.
constexpr auto kReply = 300ms;

// Counts the driver's hang-up reports.
class LostCount {
public:
    std::function<void()> Notify()
    {
        return [this] {
            {
                std::lock_guard lock(mutex_);
                ++count_;
            }
            changed_.notify_all();
        };
    }
    bool AwaitFirst()
    {
        std::unique_lock lock(mutex_);
        // Bounds a failure only: a sanitizer build under load takes some 10 s for the flood.
        return changed_.wait_for(lock, 60s, [&] { return count_ > 0; });
    }
    int Count()
    {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

LineSettings Plain(std::uint32_t rate)
{
    LineSettings s;
    s.BaudRate = rate;
    s.OutxCtsFlow = false;
    s.RtsControl = s.DtrControl = LineControl::Disable;
    return s;
}

// Reads what waits until `marker` has come (the driver has then parsed all before it) or
// the line hangs up; returns the data.
std::string ReadUntil(Rfc2217Driver& driver, const std::string& marker)
{
    std::string in;
    char buffer[65536];
    while (in.find(marker) == std::string::npos) {
        const WaitResult r = driver.WaitForInput(10000);
        if (r != WaitResult::Ready) break;
        std::size_t got = 0;
        if (driver.Read(buffer, sizeof buffer, got) != 0) break;
        in.append(buffer, got);
    }
    return in;
}

const std::string kNegotiationFlood = Bytes({kIac, kDo, 1, kIac, kDont, 1});

TEST(Rfc2217Hostile, AServerFloodingNegotiationsAndReadingNothingFailsTheOpenInsteadOfHangingIt)
{
    ScriptedServer server;
    server.StopReading();
    server.Flood(kNegotiationFlood, 10'000'000);
    Rfc2217Driver driver(kReply);
    EXPECT_NE(driver.Open(server.Address()), 0);
}

TEST(Rfc2217Hostile, AServerThatStopsReadingLosesThePortOnceAndTheNextRequestReturns)
{
    ScriptedServer server;
    Rfc2217Driver driver(kReply);
    LostCount lost;
    driver.SetHangUpNotify(lost.Notify());
    ASSERT_EQ(driver.Open(server.Address()), 0);
    ASSERT_EQ(driver.SetSettings(Plain(300)), 0);

    server.StopReading();
    server.Flood(kNegotiationFlood, 10'000'000);
    ASSERT_TRUE(lost.AwaitFirst()) << "the receiving thread gave up its answers and said so";
    EXPECT_NE(driver.SetSettings(Plain(45)), 0) << "a rate click returns";
    EXPECT_EQ(driver.WaitForInput(10000), WaitResult::HungUp);
    const std::string text = "RYRY";
    EXPECT_NE(driver.Write(text.data(), text.size()), 0);
    driver.Close();
    EXPECT_EQ(lost.Count(), 1);
}

TEST(Rfc2217Hostile, AnswersNobodyAskedForAreNotKept)
{
    ScriptedServer server;
    Rfc2217Driver driver(kReply);
    ASSERT_EQ(driver.Open(server.Address()), 0);
    server.Flood(ComPortRequest(kServerOffset + cpSetBaudRate, Bytes({0, 0, 0x25, 0x80})), 100'000);
    server.Send("END");
    EXPECT_EQ(ReadUntil(driver, "END"), "END");
    EXPECT_LT(driver.BufferedBytes(), 64u) << "a megabyte of stray answers is not held";
    ASSERT_EQ(driver.SetSettings(Plain(300)), 0) << "requests are still answered";
}

TEST(Rfc2217Hostile, ASubNegotiationThatNeverEndsLosesThePortOnceAfterWhatCameBefore)
{
    ScriptedServer server;
    Rfc2217Driver driver(kReply);
    LostCount lost;
    driver.SetHangUpNotify(lost.Notify());
    ASSERT_EQ(driver.Open(server.Address()), 0);
    server.Send("before" + Bytes({kIac, kSb, kComPortOption}));
    server.Flood(std::string(1024, 'x'), 1024);  // a megabyte, no IAC SE
    server.Send("after");

    EXPECT_EQ(ReadUntil(driver, "after"), "before");
    EXPECT_EQ(driver.WaitForInput(10000), WaitResult::HungUp);
    ASSERT_TRUE(lost.AwaitFirst());
    EXPECT_LE(driver.BufferedBytes(), std::size_t{64}) << "the endless command was not kept";
    driver.Close();
    EXPECT_EQ(lost.Count(), 1);
}

TEST(Rfc2217Hostile, ADataFloodIsHeldBackByTcpAndArrivesWholeWhenTheWindowCatchesUp)
{
    ScriptedServer server;
    Rfc2217Driver driver(kReply);
    ASSERT_EQ(driver.Open(server.Address()), 0);
    const std::string pattern = "0123456789ABCDEF";
    const std::size_t times = 20 * 1024 * 1024 / pattern.size();  // 20 MB
    server.Flood(pattern, times);

    NotificationLog log;
    ReadPace pace;
    TReadThread reader(driver, log.Callback(), nullptr, pace);
    // Nobody takes: the reader fills to its bound, then the driver to its own.
    ASSERT_TRUE(log.AwaitTotal(pace.Limit));
    EXPECT_EQ(reader.ReceivedCount(), pace.Limit);
    EXPECT_LT(server.Sent(), pattern.size() * times) << "the server is held back, not read out";

    std::size_t shown = 0;
    bool inOrder = true;
    std::string taken = reader.TakeReceived();
    while (shown + taken.size() < pattern.size() * times) {
        for (std::size_t i = 0; i < taken.size(); ++i) inOrder &= taken[i] == pattern[(shown + i) % pattern.size()];
        shown += taken.size();
        ASSERT_TRUE(log.AwaitTotal(shown + 1));
        ASSERT_LE(reader.ReceivedCount(), pace.Limit);
        ASSERT_LE(driver.BufferedBytes(), Rfc2217Driver::kInputLimit + 65536);
        taken = reader.TakeReceived();
    }
    for (std::size_t i = 0; i < taken.size(); ++i) inOrder &= taken[i] == pattern[(shown + i) % pattern.size()];
    EXPECT_EQ(shown + taken.size(), pattern.size() * times);
    EXPECT_TRUE(inOrder);
    reader.StopReader();
    reader.WaitFor();
}

} // namespace
} // namespace zorvek
