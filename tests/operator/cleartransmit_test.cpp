/*
 * Runs ClearTransmitSide against a simulated pump built from callbacks. Suspend and resume only
 * record what is wanted; the pump's state changes inside Wait, so time passes only when the code
 * under test waits. The callbacks write to one log, which shows the order of the steps.
 */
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
        clearing_.PumpExists = [this] { return pump_; };
        clearing_.SuspendPump = [this] { log_.push_back("suspend"), wanted_ = true, countdown_ = answerAfter_; };
        clearing_.ResumePump = [this] {
            log_.push_back("resume"), wanted_ = false, countdown_ = answerAfter_;
            answers_ = answersResume_;
        };
        clearing_.PumpSuspended = [this] { return suspended_; };
        // The entry is chosen from the pump's state at the moment of the call, so it shows whether
        // the pump was really held.
        clearing_.EmptySendSide = [this] { log_.push_back(suspended_ ? "empty while held" : "empty while running"); };
        clearing_.Wait = [this](int ms) {
            ++waits_;
            // Only the first three waits are logged, to keep the log short when the pump never
            // answers; waited_ adds up all of them.
            if (waits_ <= 3) log_.push_back("wait " + std::to_string(ms));
            waited_ += ms;
            // With answerAfter_ at 2, the first wait brings the countdown to 1 and the second to
            // 0, when the pump takes the wanted state.
            if (answers_ && --countdown_ == 0) suspended_ = wanted_;
        };
    }

    TransmitClearing clearing_;
    bool pump_ = true;
    bool answers_ = true;        // the pump notices what it is asked
    bool answersResume_ = true;  // ... and still does after the resume
    int answerAfter_ = 2;
    bool wanted_ = false, suspended_ = false;
    int countdown_ = 0, waits_ = 0, waited_ = 0;
    std::vector<std::string> log_;
};

TEST_F(ClearTransmitTest, EmptiesTheSendSideWhileThePumpIsHeld)
{
    ClearTransmitSide(clearing_);
    // The resume also takes two waits, but the second is the fourth overall and so is not logged.
    EXPECT_EQ(log_, (std::vector<std::string>{"suspend", "wait 100", "wait 100", "empty while held", "resume",
                                             "wait 1"}));
    EXPECT_FALSE(suspended_);
}

TEST_F(ClearTransmitTest, WithoutAPumpItEmptiesAtOnce)
{
    pump_ = false;
    ClearTransmitSide(clearing_);
    EXPECT_EQ(log_, (std::vector<std::string>{"empty while running"}));
}

TEST_F(ClearTransmitTest, APumpThatNeverAnswersIsGivenUpOnEachWay)
{
    const struct {
        const char* What;
        bool Suspends, Resumes;
        int Waited;
        const char* Emptied;
    } cases[] = {
        {"never suspends", false, false, kClearGiveUpMilliseconds, "empty while running"},
        {"never resumes", true, false, 2 * 100 + kClearGiveUpMilliseconds, "empty while held"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        log_.clear();
        waits_ = waited_ = 0;
        suspended_ = wanted_ = false;
        answers_ = c.Suspends;
        answersResume_ = c.Resumes;
        ClearTransmitSide(clearing_);
        EXPECT_NE(std::find(log_.begin(), log_.end(), c.Emptied), log_.end());
        EXPECT_NE(std::find(log_.begin(), log_.end(), "resume"), log_.end());
        EXPECT_EQ(waited_, c.Waited);  // each way waits its limit, not longer
    }
}

} // namespace
} // namespace zorvek
