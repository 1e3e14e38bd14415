#include "link/writethread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "link/commport.h"
#include "support/manualmainthread.h"
#include "support/scripteddriver.h"

namespace zorvek {
namespace {

using testkit::ManualMainThread;
using testkit::ScriptedDriver;

// The writer as the port drives it: text queued through WriteText, errors shown on the
// (manual) main thread.
class WriterTest : public ::testing::Test {
protected:
    WriterTest()
    {
        auto scripted = std::make_unique<ScriptedDriver>();
        driver_ = scripted.get();
        port_ = std::make_unique<TCommPort>(
            std::move(scripted),
            CommPortEvents{{}, mainThread_.Poster(), [this](const std::string& t) { messages_.push_back(t); }});
        port_->OpenPort();
    }

    bool AwaitWritten(const std::string& text)
    {
        return driver_->Await([&] { return driver_->WrittenLocked() == text; });
    }
    // The writer has taken a written text off its queue and noted that the line took it.
    bool AwaitQueueDone()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (port_->PendingWriteCount() != 0 || port_->LineFailed()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::yield();
        }
        return true;
    }
    bool AwaitHeldWrite()
    {
        return driver_->Await([&] { return driver_->WriteHeldLocked(); });
    }

    ManualMainThread mainThread_;
    std::vector<std::string> messages_;
    ScriptedDriver* driver_ = nullptr;
    std::unique_ptr<TCommPort> port_;
};

TEST_F(WriterTest, WritesQueuedTextInOrder)
{
    port_->WriteText("RY");
    port_->WriteByte(0xFF);
    port_->WriteText(std::string("\0\r\n", 3));
    EXPECT_TRUE(AwaitWritten(std::string("RY\xFF\0\r\n", 6)));
}

// The pump sleeps after a cycle that found the writer busy; this call ends that sleep, so
// it must come only once nothing is pending any more.
TEST_F(WriterTest, TellsWhenEverythingQueuedHasLeft)
{
    std::atomic<int> calls{0};
    std::atomic<std::size_t> pendingAtCall{99};
    port_->ClosePort();
    port_->SetWriterDrainedNotify([&] {
        pendingAtCall = port_->PendingWriteCount();
        ++calls;
    });
    port_->OpenPort();
    driver_->HoldWrites(true);
    port_->WriteText("AB");
    ASSERT_TRUE(AwaitHeldWrite());
    EXPECT_EQ(calls, 0) << "not while a write is in progress";
    driver_->HoldWrites(false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (calls == 0 && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pendingAtCall, 0u);
}

TEST_F(WriterTest, BytesCountAsPendingUntilTheyHaveLeftThePort)
{
    driver_->HoldWrites(true);
    port_->WriteText("AB");
    ASSERT_TRUE(AwaitHeldWrite());
    EXPECT_EQ(port_->PendingWriteCount(), 2u) << "a write in progress still counts";
    port_->WriteText("C");
    EXPECT_EQ(port_->PendingWriteCount(), 3u);

    driver_->HoldWrites(false);
    ASSERT_TRUE(AwaitWritten("ABC"));
    ASSERT_TRUE(driver_->Await([&] { return driver_->WriteAttemptsLocked() == 2; }));
    const auto calls = driver_->Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Write AB"), 1) << "text queued during a write waits its turn";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Write C"), 1);
}

TEST_F(WriterTest, AFailedWriteIsTriedAgainWithTextQueuedMeanwhile)
{
    driver_->FailWrites(EIO, 1);
    port_->WriteText("AB");
    ASSERT_TRUE(mainThread_.AwaitPosted(1));  // the writer waits for its report to be shown
    port_->WriteText("C");
    ASSERT_TRUE(mainThread_.RunNext());
    ASSERT_EQ(messages_, std::vector<std::string>{"writefile error : 5"});

    ASSERT_TRUE(AwaitWritten("ABC"));
    EXPECT_TRUE(driver_->CallMade("Write ABC")) << "failed bytes stay at the head of the queue";
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(mainThread_.Waiting(), 0u);
}

TEST_F(WriterTest, AFailedWriteIsTriedAgainOnItsOwnAndARunOfFailuresIsReportedOnce)
{
    driver_->FailWrites(EIO, 3);
    port_->WriteText("AB");
    ASSERT_TRUE(mainThread_.RunNext());
    EXPECT_TRUE(port_->LineFailed());

    // No new text is queued: the writer retries after its pause until the line takes it.
    ASSERT_TRUE(AwaitWritten("AB"));
    EXPECT_TRUE(AwaitQueueDone()) << "a write that got through empties the queue and heals the line";
    EXPECT_EQ(driver_->WriteAttempts(), 4);
    EXPECT_EQ(messages_, std::vector<std::string>{"writefile error : 5"});
    EXPECT_EQ(mainThread_.Waiting(), 0u);

    // A later failure is news again.
    driver_->FailWrites(EIO, 1);
    port_->WriteText("C");
    ASSERT_TRUE(mainThread_.RunNext());
    EXPECT_EQ(messages_.size(), 2u);
    EXPECT_TRUE(AwaitWritten("ABC"));
}

TEST_F(WriterTest, QueuedBytesAreNeverWrittenAfterClosing)
{
    driver_->HoldWrites(true);
    port_->WriteText("A");
    ASSERT_TRUE(AwaitHeldWrite());
    port_->WriteText("BC");
    port_->ClosePort();  // returns although the write never finished

    EXPECT_EQ(driver_->Written(), "");
    EXPECT_EQ(driver_->WriteAttempts(), 1);
    driver_->HoldWrites(false);
    EXPECT_EQ(driver_->WriteAttempts(), 1);
}

TEST_F(WriterTest, ClosingDoesNotWaitForAnErrorReportTheMainThreadHasNotShown)
{
    driver_->FailWrites(EIO, 1);
    port_->WriteText("A");
    ASSERT_TRUE(mainThread_.AwaitPosted(1));
    port_->ClosePort();  // the writer is waiting for the main thread: it must give up

    EXPECT_EQ(mainThread_.RunPending(), 1);
    EXPECT_TRUE(messages_.empty()) << "a report abandoned at closing is not shown later";
}

} // namespace
} // namespace zorvek
