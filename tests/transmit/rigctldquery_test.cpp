// The radio's frequency asked of rigctld on a connection of the question's own: a real
// rigctld with its dummy radio, and a stand-in for the answers a real one gives only when
// something is wrong.
#include "transmit/rigctldquery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "transmit/rigctldwire.h"

#include "support/rigctldserver.h"
#include "support/scriptedrigctld.h"

namespace zorvek {
namespace {

using namespace std::chrono_literals;

TEST(RigctldQuery, ReadsTheFrequencyLineAndNothingElse)
{
    const struct { const char* Line; std::optional<double> Hz; } cases[] = {
        {"14085000", 14085000.0}, {"7040000.000000", 7040000.0}, {"3580000\r", 3580000.0},
        {"RPRT -11", std::nullopt}, {"", std::nullopt},      {"-14085000", std::nullopt},
        {"14085k", std::nullopt},  {"0", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRigctldFrequency(c.Line), c.Hz) << c.Line;
}

TEST(RigctldQuery, AsksTheDummyRadioWhereItIsTuned)
{
    if (testkit::RigctldServer::Program().empty())
        GTEST_SKIP() << "rigctld is not installed (scripts/install-deps installs libhamlib-utils)";
    testkit::RigctldServer rig;
    ASSERT_TRUE(rig.Start());
    // Tune the radio as the operator's other program would, on a connection of its own.
    int fd = -1;
    ASSERT_EQ(ConnectTcp(rig.Address(), 2000, fd), 0);
    EXPECT_EQ(RigctldCommand(fd, "F 14085000", 2000ms), 0);
    ::close(fd);

    const auto mhz = QueryRigctldFrequencyMHz(rig.Address(), 2000ms);
    ASSERT_TRUE(mhz);
    EXPECT_DOUBLE_EQ(*mhz, 14.085);
}

TEST(RigctldQuery, NothingWhenRigctldRefusesIsSilentOrAbsent)
{
    testkit::ScriptedRigctld refusing({"RPRT -11\n"});
    EXPECT_EQ(QueryRigctldFrequencyMHz(refusing.Address(), 2000ms), std::nullopt);
    EXPECT_EQ(refusing.Commands(), std::vector<std::string>{"f"});

    testkit::ScriptedRigctld silent({});
    EXPECT_EQ(QueryRigctldFrequencyMHz(silent.Address(), 100ms), std::nullopt);

    const HostPort nobody{"127.0.0.1", std::to_string(testkit::FreeTcpPort())};
    EXPECT_EQ(QueryRigctldFrequencyMHz(nobody, 2000ms), std::nullopt);
}

} // namespace
} // namespace zorvek
