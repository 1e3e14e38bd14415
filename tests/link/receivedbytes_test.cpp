/*
 * Tests the byte queue alone: Append with and without a limit, its count of lost bytes, and Take
 * in arrival order.
 */
#include "link/receivedbytes.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvek {
namespace {

TEST(ReceivedBytes, KeepsWhatFitsBelowItsLimitAndHandsItOutOldestFirst)
{
    const struct {
        const char* Held;
        const char* Arriving;
        std::size_t Limit;
        std::size_t Lost;
        const char* After;
    } cases[] = {
        {"", "RYRY", std::string::npos, 0, "RYRY"},
        {"AB", "CDEF", 4, 2, "ABCD"},   // the overrun loses the newest
        {"ABCD", "EF", 4, 2, "ABCD"},   // full: everything new is lost
        {"ABCDE", "F", 4, 1, "ABCDE"},  // already past a smaller limit: nothing taken away
    };
    for (const auto& c : cases) {
        ReceivedBytes bytes;
        // Appended without a limit, so the last case can start with 5 bytes over a limit of 4; the
        // room left must then count as 0, as 4 - 5 would wrap in an unsigned type.
        bytes.Append(c.Held);
        EXPECT_EQ(bytes.Append(c.Arriving, c.Limit), c.Lost) << c.Held << "+" << c.Arriving;
        std::string out(bytes.Size(), '\0');
        EXPECT_EQ(bytes.Take(out.data(), out.size()), out.size());
        EXPECT_EQ(out, c.After);
        EXPECT_TRUE(bytes.Empty());
    }
}

TEST(ReceivedBytes, ATakeSmallerThanWhatWaitsLeavesTheRestInOrder)
{
    ReceivedBytes bytes;
    bytes.Append("CQ DE W1AW");
    char buffer[3];
    ASSERT_EQ(bytes.Take(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "CQ ");
    EXPECT_EQ(bytes.Size(), 7u);
    std::string rest(16, '\0');
    // Asking for 16 yields the 7 that are left; the returned count trims the string.
    rest.resize(bytes.Take(rest.data(), rest.size()));
    EXPECT_EQ(rest, "DE W1AW");
}

} // namespace
} // namespace zorvek
