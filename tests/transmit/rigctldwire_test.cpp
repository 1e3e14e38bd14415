// rigctld's replies as the keying reads them: only a whole, in-range "RPRT <code>" is an
// answer, and a reply nobody asked for is never taken for the next command's.

#include <gtest/gtest.h>

#include "link/commerror.h"
#include "support/scriptedrigctld.h"
#include "transmit/rigctldptt.h"
#include "transmit/rigctldwire.h"

namespace zorvek {
namespace {

struct ReplyCase {
    const char* Line;
    std::optional<int> Code;
};

TEST(RigctldReply, OnlyAWholeCodeInRangeIsAnAnswer)
{
    const ReplyCase cases[] = {
        {"RPRT 0", 0},
        {"RPRT 0\r", 0},
        {"RPRT -9", -9},
        {"RPRT -11", -11},
        {"RPRT -9999", -9999},
        {"RPRT -10000", std::nullopt},
        {"RPRT -4294967296", std::nullopt},  // once cut to 0: "keyed"
        {"RPRT -2147483648", std::nullopt},
        {"RPRT 4294967296", std::nullopt},
        {"RPRT 1", std::nullopt},
        {"RPRT -0", std::nullopt},
        {"RPRT 00", std::nullopt},
        {"RPRT +0", std::nullopt},
        {"RPRT  0", std::nullopt},
        {"RPRT 0 ", std::nullopt},
        {"RPRT 0x0", std::nullopt},
        {"RPRT -", std::nullopt},
        {"RPRT ", std::nullopt},
        {"RPRT", std::nullopt},
        {"rprt 0", std::nullopt},
        {"", std::nullopt},
        {"1", std::nullopt},
    };
    for (const ReplyCase& c : cases) EXPECT_EQ(ParseRigctldReply(c.Line), c.Code) << '"' << c.Line << '"';
}

TEST(RigctldReply, AnOutOfRangeCodeIsNoKeying)
{
    for (const char* reply : {"RPRT -4294967296\n", "RPRT -2147483648\n", "RPRT 7\n"}) {
        testkit::ScriptedRigctld rig({reply});
        RigctldPtt ptt(rig.Address(), {}, std::chrono::milliseconds(500));
        EXPECT_THROW(ptt.SetKeyed(true), ECommError) << reply;
        EXPECT_FALSE(ptt.IsKeyed()) << reply;
    }
}

TEST(RigctldReply, ADoubledReplyIsNotTakenForTheNextAnswer)
{
    testkit::ScriptedRigctld rig({"RPRT 0\n", "RPRT -9\n"});
    RigctldPtt ptt(rig.Address(), {}, std::chrono::milliseconds(500));
    ptt.SetKeyed(true);
    ASSERT_TRUE(ptt.IsKeyed());
    ASSERT_TRUE(rig.SendUnasked("RPRT 0\n"));  // the keying's answer, once more
    // rigctld refuses the release: the transmitter is still keyed as far as we know.
    EXPECT_THROW(ptt.SetKeyed(false), ECommError);
    EXPECT_TRUE(ptt.IsKeyed());
    EXPECT_EQ(rig.Commands(), (std::vector<std::string>{"T 1", "T 0"}));
}

} // namespace
} // namespace zorvek
