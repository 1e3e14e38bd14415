// The guard's side of a radio keyed through rigctld (the dummy radio, started by the
// test): what the program told it decides whether the radio is released once the pipe
// closes or the parent is gone. The whole program killed while keyed is tested in
// tests/ui/transmit.

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <future>

#include "support/rigctldserver.h"
#include "transmit/rigctldguard.h"
#include "transmit/rigctldwire.h"

namespace zorvek {
namespace {

struct GuardCase {
    const char* Name;
    std::string Told;      // what the program wrote into the pipe
    bool ProgramGone;      // the pipe closes (false: the parent check finds another parent)
    const char* RadioPtt;  // afterwards
};

TEST(RigctldGuard, ReleasesTheRadioWhenTheProgramEndsWhileItMayBeKeyed)
{
    testkit::RigctldServer rig;
    if (testkit::RigctldServer::Program().empty())
        GTEST_SKIP() << "rigctld is not installed (scripts/install-deps installs libhamlib-utils)";
    ASSERT_TRUE(rig.Start());

    const pid_t notOurParent = ::getppid() + 1;
    const GuardCase cases[] = {
        {"keyed, then the pipe closed (a crash)", "1", true, "0"},
        {"keyed, then told twice and closed", "11", true, "0"},
        {"keyed, then the parent is gone while the pipe lives on", "1", false, "0"},
        {"keyed and released, then closed", "10", true, "1"},
        {"keyed, then a normal end", "1q", true, "1"},
        {"never keyed, then closed", "", true, "1"},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The radio is keyed by somebody; the guard must release it only when it was ours.
        // The test's own keying is set-up, not what is tested: now and then the dummy radio
        // drops a fresh connection's first command under load, so it is asked again anew.
        UniqueFd keyer;
        int keyed = -1;
        for (int attempt = 0; attempt < 3 && keyed != 0; ++attempt) {
            int fd = -1;
            ASSERT_EQ(ConnectTcp(rig.Address(), 2000, fd), 0);
            keyer.Reset(fd);
            keyed = RigctldCommand(keyer.get(), "T 1", std::chrono::seconds(2));
        }
        ASSERT_EQ(keyed, 0);
        ASSERT_EQ(rig.RadioPtt(), "1");

        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        UniqueFd program(ends[0]);
        const UniqueFd guardEnd(ends[1]);
        if (!c.Told.empty()) {
            ASSERT_EQ(::send(program.get(), c.Told.data(), c.Told.size(), MSG_NOSIGNAL),
                      static_cast<ssize_t>(c.Told.size()));
        }
        const pid_t parent = c.ProgramGone ? 0 : notOurParent;
        auto guard = std::async(std::launch::async,
                                [&] { return RunRigctldGuard(guardEnd.get(), rig.Address(), parent); });
        if (c.ProgramGone) program.Close();

        EXPECT_EQ(guard.get(), 0);
        EXPECT_EQ(rig.RadioPtt(), c.RadioPtt);
    }
}

TEST(RigctldGuard, SaysSoWhenTheRadioCannotBeReleased)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    UniqueFd program(ends[0]);
    const UniqueFd guardEnd(ends[1]);
    ASSERT_EQ(::send(program.get(), "1", 1, MSG_NOSIGNAL), 1);
    program.Close();
    const HostPort nobody{"127.0.0.1", std::to_string(testkit::FreeTcpPort())};
    RigctldGuardTimes times;
    times.ReleaseFor = std::chrono::milliseconds(0);  // one attempt
    EXPECT_EQ(RunRigctldGuard(guardEnd.get(), nobody, 0, times), 1);
}

TEST(RigctldGuard, AnswersOnlyItsOwnCommandLine)
{
    const char* program[] = {"zorvek"};
    const char* help[] = {"zorvek", "--help"};
    const char* incomplete[] = {"zorvek", kRigctldGuardArgument, "127.0.0.1"};
    const char* badParent[] = {"zorvek", kRigctldGuardArgument, "127.0.0.1", "4532", "x"};
    EXPECT_EQ(AnswerRigctldGuard(1, program), std::nullopt);
    EXPECT_EQ(AnswerRigctldGuard(2, help), std::nullopt);
    EXPECT_EQ(AnswerRigctldGuard(3, incomplete), 2);
    EXPECT_EQ(AnswerRigctldGuard(5, badParent), 2);
}

} // namespace
} // namespace zorvek
