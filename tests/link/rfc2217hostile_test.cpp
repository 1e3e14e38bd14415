// The remote port against servers that misbehave: one that floods negotiations and reads
// nothing, one that floods data or answers nobody asked for, one that opens a
// sub-negotiation and never ends it. The driver must stay bounded in memory, never hang,
// and report the port lost once; nor may it hold the caller's thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <optional>
#include <thread>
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

// ---- the caller's thread is never held on the server: keying (RTS, DTR) does not wait
// for the answer, every other wait goes through the owner's wait (which keeps the window's
// events running and may give up), and Close lets a queued release go out first. The reply
// time is long, so a wait that should not be there shows as a failure, not a slow pass.

constexpr auto kLongReply = 20s;

LineSettings RtsLine(bool rts)
{
    LineSettings s;
    s.BaudRate = 300;
    s.OutxCtsFlow = false;
    s.RtsControl = rts ? LineControl::Enable : LineControl::Disable;
    s.DtrControl = LineControl::Disable;
    return s;
}

// Counts the driver's waits for the server and gives up after `patience` of them, as
// the window's wait does when the program is leaving.
struct CountingWait {
    std::atomic<int> Calls{0};
    int Patience = 1'000'000;
    NetworkWait Wait()
    {
        return [this](const std::function<bool()>& ready, std::chrono::milliseconds limit) {
            if (++Calls > Patience) return ready();
            const auto until = std::chrono::steady_clock::now() + limit;
            while (!ready() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
            return ready();
        };
    }
};

// Waits (a guard only) until the server has recorded `count` requests.
bool AwaitRequests(ScriptedServer& server, std::size_t count)
{
    for (const auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
        if (server.Requests().size() >= count) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST(Rfc2217Waits, KeyingGoesOutWithoutWaitingForAServerThatDoesNotAnswer)
{
    ScriptedServer server;
    Rfc2217Driver driver(kLongReply);
    CountingWait wait;
    driver.SetNetworkWait(wait.Wait());
    ASSERT_EQ(driver.Open(server.Address()), 0);
    ASSERT_EQ(driver.SetSettings(RtsLine(false)), 0);
    EXPECT_GT(wait.Calls, 0) << "the opening and the first record wait through the owner's wait";

    // From now on the server answers no RTS request: a wait for it would last kLongReply.
    server.SetAnswer([](unsigned char command, const std::string& value) -> std::optional<std::string> {
        if (command == cpSetControl) return std::nullopt;
        return value;
    });
    server.ClearRequests();
    const int waitsBefore = wait.Calls;
    EXPECT_EQ(driver.SetSettings(RtsLine(true)), 0);
    EXPECT_EQ(driver.SetSettings(RtsLine(false)), 0);
    EXPECT_EQ(wait.Calls, waitsBefore) << "keying never waits on the server";
    ASSERT_TRUE(AwaitRequests(server, 2));
    EXPECT_EQ(server.Requests(), (std::vector<std::pair<int, std::string>>{{cpSetControl, Bytes({11})},
                                                                           {cpSetControl, Bytes({12})}}))
        << "key and release reach the server in order";
    LineSettings now;
    ASSERT_EQ(driver.GetSettings(now), 0);
    EXPECT_EQ(now.RtsControl, LineControl::Disable);
}

TEST(Rfc2217Waits, AWaitThatGivesUpEndsTheOpeningOfASilentServer)
{
    ScriptedServer server;
    server.StopReading();  // takes the connection, answers nothing
    Rfc2217Driver driver(kLongReply);
    CountingWait wait;
    wait.Patience = 0;  // the program is leaving: no wait lasts
    driver.SetNetworkWait(wait.Wait());
    EXPECT_NE(driver.Open(server.Address()), 0);
    EXPECT_GT(wait.Calls, 0);
    // Free again: the opening given up holds nothing.
    ScriptedServer other;
    Rfc2217Driver again(kLongReply);
    EXPECT_EQ(again.Open(other.Address()), 0);
}

TEST(Rfc2217Waits, ATransactionAskedForDuringAnotherIsRefusedNotMixed)
{
    ScriptedServer server;
    Rfc2217Driver driver(kLongReply);
    ASSERT_EQ(driver.Open(server.Address()), 0);
    int nested = -1;
    bool inner = false;
    driver.SetNetworkWait([&](const std::function<bool()>& ready, std::chrono::milliseconds limit) {
        // The window runs a handler that changes the rate while the first change waits.
        if (!inner) {
            inner = true;
            nested = driver.SetSettings(RtsLine(false));
        }
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!ready() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
        return ready();
    });
    EXPECT_EQ(driver.Purge(), 0);
    EXPECT_EQ(nested, EBUSY);
}

TEST(Rfc2217Waits, CloseSendsAQueuedReleaseBeforeItEnds)
{
    ScriptedServer server;
    Rfc2217Driver driver(kLongReply);
    ASSERT_EQ(driver.Open(server.Address()), 0);
    ASSERT_EQ(driver.SetSettings(RtsLine(false)), 0);
    server.ClearRequests();
    ASSERT_EQ(driver.SetSettings(RtsLine(true)), 0);
    ASSERT_EQ(driver.SetSettings(RtsLine(false)), 0);
    driver.Close();
    ASSERT_TRUE(AwaitRequests(server, 2));
    EXPECT_EQ(server.Requests().back(), (std::pair<int, std::string>{cpSetControl, Bytes({12})}));
}

// A server that has answered RTS requests and then answers the release otherwise, or not
// at all within its time, has refused it: the connection is given up (the server's hang-up
// of its port drops the line it would not drop on request) and the owner hears it once.
TEST(Rfc2217Waits, AServerThatRefusesTheReleaseOrStaysSilentLosesTheConnectionOnce)
{
    const std::optional<std::string> refusals[] = {Bytes({11}), std::nullopt};
    for (const auto& answer : refusals) {
        SCOPED_TRACE(answer ? "answered otherwise" : "not answered");
        ScriptedServer server;
        Rfc2217Driver driver(300ms);
        std::atomic<int> lost{0};
        driver.SetHangUpNotify([&lost] { ++lost; });
        ASSERT_EQ(driver.Open(server.Address()), 0);
        ASSERT_EQ(driver.SetSettings(RtsLine(false)), 0);  // answered as asked: the server has modem lines
        ASSERT_EQ(driver.SetSettings(RtsLine(true)), 0);
        server.SetAnswer([answer](unsigned char command, const std::string& value) -> std::optional<std::string> {
            if (command == cpSetControl && value == Bytes({12})) return answer;
            return value;
        });
        ASSERT_EQ(driver.SetSettings(RtsLine(false)), 0);
        EXPECT_EQ(driver.WaitForInput(10000), WaitResult::HungUp);
        driver.Close();
        EXPECT_EQ(lost, 1);
    }
}

} // namespace
} // namespace zorvek
