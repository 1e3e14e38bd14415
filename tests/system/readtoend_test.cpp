#include "system/readtoend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace zorvek {
namespace {

// What a pipe holds once its writer is done, read to its end under a limit: all of it, or
// nothing at all when there is more than the limit.
TEST(ReadToEnd, ReadsAllOrNothingUnderItsLimit)
{
    const std::string big(100'000, 'x');  // more than one read's buffer
    const struct {
        std::string Written;
        std::size_t Limit;
        int Error;
    } cases[] = {
        {"", 10, 0},
        {std::string("A\0B\xff", 4), 4, 0},
        {"ABCDE", 4, EFBIG},
        {big, big.size(), 0},
        {big, big.size() - 1, EFBIG},
    };
    for (const auto& c : cases) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ASSERT_EQ(::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20) >= 0, true);
        ASSERT_EQ(::write(fds[1], c.Written.data(), c.Written.size()), static_cast<ssize_t>(c.Written.size()));
        ::close(fds[1]);
        std::string bytes = "left over";
        EXPECT_EQ(ReadToEnd(fds[0], bytes, c.Limit), c.Error) << c.Written.size() << " bytes, limit " << c.Limit;
        EXPECT_EQ(bytes, c.Error == 0 ? c.Written : std::string()) << c.Written.size() << " bytes";
        ::close(fds[0]);
    }
}

TEST(ReadToEnd, AFailedReadLeavesNothingAndSaysWhy)
{
    const int folder = ::open(".", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    std::string bytes = "left over";
    EXPECT_EQ(ReadToEnd(folder, bytes), EISDIR);
    EXPECT_TRUE(bytes.empty());
    ::close(folder);
}

} // namespace
} // namespace zorvek
