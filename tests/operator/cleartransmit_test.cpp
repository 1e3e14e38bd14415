#include "operator/cleartransmit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zorvek {
namespace {

// A pump that notices suspend and resume only after some waits.
class ClearTransmitTest : public ::testing::Test {
protected:
    ClearTransmitTest()
    {
        clearing.PumpExists = [this] { return pump; };
        clearing.SuspendPump = [this] { log.push_back("suspend"), wanted = true, countdown = answerAfter; };
        clearing.ResumePump = [this] {
            log.push_back("resume"), wanted = false, countdown = answerAfter;
            answers = answersResume;
        };
        clearing.PumpSuspended = [this] { return suspended; };
        clearing.EmptySendSide = [this] { log.push_back(suspended ? "empty while held" : "empty while running"); };
        clearing.Wait = [this](int ms) {
            ++waits;
            if (waits <= 3) log.push_back("wait " + std::to_string(ms));
            waited += ms;
            if (answers && --countdown == 0) suspended = wanted;
        };
    }

    TransmitClearing clearing;
    bool pump = true;
    bool answers = true;        // the pump notices what it is asked
    bool answersResume = true;  // ... and still does after the resume
    int answerAfter = 2;
    bool wanted = false, suspended = false;
    int countdown = 0, waits = 0, waited = 0;
    std::vector<std::string> log;
};

TEST_F(ClearTransmitTest, EmptiesTheSendSideWhileThePumpIsHeld)
{
    ClearTransmitSide(clearing);
    EXPECT_EQ(log, (std::vector<std::string>{"suspend", "wait 100", "wait 100", "empty while held", "resume",
                                             "wait 1"}));
    EXPECT_FALSE(suspended);
}

TEST_F(ClearTransmitTest, WithoutAPumpItEmptiesAtOnce)
{
    pump = false;
    ClearTransmitSide(clearing);
    EXPECT_EQ(log, (std::vector<std::string>{"empty while running"}));
}

TEST_F(ClearTransmitTest, APumpThatNeverAnswersIsGivenUpOnEachWay)
{
    const struct {
        const char* what;
        bool suspends, resumes;
        int waited;
        const char* emptied;
    } cases[] = {
        {"never suspends", false, false, kClearGiveUpMilliseconds, "empty while running"},
        {"never resumes", true, false, 2 * 100 + kClearGiveUpMilliseconds, "empty while held"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        waits = waited = 0;
        suspended = wanted = false;
        answers = c.suspends;
        answersResume = c.resumes;
        ClearTransmitSide(clearing);
        EXPECT_NE(std::find(log.begin(), log.end(), c.emptied), log.end());
        EXPECT_NE(std::find(log.begin(), log.end(), "resume"), log.end());
        EXPECT_EQ(waited, c.waited);  // each way waits its limit, not longer
    }
}

} // namespace
} // namespace zorvek
