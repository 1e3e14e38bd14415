// The reader on its own, over a scripted device: what it holds for the main window is
// bounded, and nothing is lost while it waits.

#include <gtest/gtest.h>

#include <string>

#include "link/readthread.h"
#include "support/notificationlog.h"
#include "support/scripteddriver.h"

namespace zorvek {
namespace {

using testkit::NotificationLog;
using testkit::ScriptedDriver;

TEST(ReadThread, AFloodWaitsInTheDeviceWhileTheWindowIsBehindAndArrivesWholeInOrder)
{
    ScriptedDriver device;
    ASSERT_EQ(device.Open("COM1"), 0);
    std::string flood;
    for (int i = 0; flood.size() < 200000; ++i) flood += std::to_string(i) + ",";
    device.Receive(flood);

    NotificationLog log;
    ReadPace pace;
    pace.Limit = 64 * 1024;
    TReadThread reader(device, log.Callback(), nullptr, pace);

    ASSERT_TRUE(log.AwaitTotal(pace.Limit));
    EXPECT_EQ(log.Entries().back().second, pace.Limit) << "the reader stops at its bound";
    EXPECT_EQ(reader.ReceivedCount(), pace.Limit);
    std::size_t left = 0;
    ASSERT_EQ(device.InputCount(left), 0);
    EXPECT_EQ(left, flood.size() - pace.Limit) << "the rest waits in the device, unread";

    // Each take makes room: the reader goes on where it stopped.
    std::string shown = reader.TakeReceived();
    while (shown.size() < flood.size()) {
        ASSERT_TRUE(log.AwaitTotal(std::min(flood.size(), shown.size() + 1)));
        EXPECT_LE(reader.ReceivedCount(), pace.Limit);
        shown += reader.TakeReceived();
    }
    EXPECT_EQ(shown, flood);
    reader.StopReader();
    reader.WaitFor();
}

TEST(ReadThread, AFullReaderStillEndsWhenTold)
{
    ScriptedDriver device;
    ASSERT_EQ(device.Open("COM1"), 0);
    device.Receive(std::string(300, 'x'));
    NotificationLog log;
    ReadPace pace;
    pace.Limit = 100;
    TReadThread reader(device, log.Callback(), nullptr, pace);
    ASSERT_TRUE(log.AwaitTotal(100));
    reader.StopReader();
    reader.WaitFor();  // returns: a reader waiting for room is woken by the stop
    EXPECT_EQ(reader.TotalReceived(), 100u);
}

} // namespace
} // namespace zorvek
