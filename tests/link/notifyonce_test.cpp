#include "link/notifyonce.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace zorvek {
namespace {

TEST(NotifyOnce, OneNotificationUntilTheBytesAreTaken)
{
    NotifyOnce notice;
    EXPECT_TRUE(notice.Claim());
    EXPECT_FALSE(notice.Claim()) << "the first is still waiting";
    EXPECT_FALSE(notice.Claim());
    notice.Reopen();
    EXPECT_TRUE(notice.Claim());
}

// A reader appends and notifies through the gate as fast as it can; the taker takes on
// each notification. Once the reader has finished and every notification is handled,
// nothing may be left in the buffer unannounced.
TEST(NotifyOnce, NoBytesAreLeftUnannouncedWhateverTheInterleaving)
{
    for (int round = 0; round < 20; ++round) {
        NotifyOnce notice;
        std::mutex bufferMutex;
        std::string buffer;
        std::mutex queueMutex;
        std::condition_variable queued;
        int notifications = 0;
        bool readerDone = false;

        std::thread reader([&] {
            for (int i = 0; i < 2000; ++i) {
                {
                    std::lock_guard lock(bufferMutex);
                    buffer += static_cast<char>('a' + i % 26);
                }
                if (notice.Claim()) {
                    std::lock_guard lock(queueMutex);
                    ++notifications;
                    queued.notify_one();
                }
            }
            std::lock_guard lock(queueMutex);
            readerDone = true;
            queued.notify_one();
        });

        std::size_t taken = 0;
        for (;;) {
            std::unique_lock lock(queueMutex);
            queued.wait(lock, [&] { return notifications > 0 || readerDone; });
            if (notifications == 0 && readerDone) break;
            --notifications;
            lock.unlock();
            notice.Reopen();
            std::lock_guard bufferLock(bufferMutex);
            taken += buffer.size();
            buffer.clear();
        }
        reader.join();
        EXPECT_EQ(taken, 2000u) << "round " << round;
    }
}

} // namespace
} // namespace zorvek
