/*
 * Checks how a LineCodeSelector switches the line between Baudot and ASCII, and how setting words
 * become framings. The fixture gives it a real TCommPort over a ScriptedDriver and hooks that
 * write to log_, so tests can compare the exact order of steps: suspend, wait, caption, resume,
 * open, show, settle. What reached the device is read from the driver's current settings. If
 * Baudot leaves the port closed, the steps up to the opening are followed by a fallback and a full
 * run for ASCII.
 */
#include "link/linecode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/portselect.h"
#include "settings/convert.h"
#include "support/scripteddriver.h"

namespace zorvek {
namespace {

using testkit::ScriptedDriver;

TEST(LineFramingWords, AsciiWordsGiveTheirFramingAndUnknownParityLeavesTheParity)
{
    // An empty parity means that the port's parity is left as it is. Words that are not recognised
    // fall back to 8 data bits, one stop bit and no parity choice, as 6, even and 1.5 do.
    const struct {
        const char* DataBits;
        const char* Parity;
        const char* StopBits;
        LineFraming Framing;
    } cases[] = {
        {"7", "EVEN", "2", {7, LineStopBits::Two, LineParity::Even}},
        {"8", "NONE", "1", {8, LineStopBits::One, LineParity::None}},
        {"8", "ODD", "1", {8, LineStopBits::One, LineParity::Odd}},
        {"7", "MARK", "1", {7, LineStopBits::One, LineParity::Mark}},
        {"7", "SPACE", "1", {7, LineStopBits::One, LineParity::Space}},
        {"6", "even", "1.5", {8, LineStopBits::One, std::nullopt}},  // words are compared exactly
        {"", "", "", {8, LineStopBits::One, std::nullopt}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsciiFraming(c.DataBits, c.Parity, c.StopBits), c.Framing)
            << c.DataBits << " " << c.Parity << " " << c.StopBits;
    EXPECT_EQ(BaudotFraming(), (LineFraming{5, LineStopBits::OneAndHalf, std::nullopt}));
}

// The main window around a code change: its port on COM1, its pump and its displays.
class LineCodeTest : public ::testing::Test {
protected:
    LineCodeTest()
    {
        auto scripted = std::make_unique<ScriptedDriver>();
        driver_ = scripted.get();
        port_ = std::make_unique<TCommPort>(std::move(scripted), CommPortEvents{});
        hooks_.SuspendPump = [this] { log_.push_back("suspend"); };
        hooks_.ResumePump = [this] { log_.push_back("resume"); };
        hooks_.Wait = [this](int ms) {
            log_.push_back("wait " + std::to_string(ms));
            // The hook does not sleep, it only runs the nested action. Emptying duringPause_
            // before the call makes the action run once, not again in the pause of a later change.
            if (auto nested = std::exchange(duringPause_, {})) nested();
        };
        // Settings are handed out at the time of the call, so a test can alter settings_ between
        // two changes.
        hooks_.ReadSettings = [this] { return settings_; };
        hooks_.OpenChosenPort = [this] {
            log_.push_back("open");
            std::int32_t comPort = 1;
            SelectPort(1, *port_, comPort, {});
        };
        hooks_.ShowCaption = [this](const std::string& caption) { log_.push_back("caption " + caption); };
        hooks_.ShowCode = [this](bool baudot) { log_.push_back(baudot ? "show BAUDOT" : "show ASCII"); };
        hooks_.SettlePort = [this] { log_.push_back("settle"); };
        hooks_.FellBackToAscii = [this] { log_.push_back("fell back"); };
        settings_ = {"45", "7", "EVEN", "2"};
    }
    // The port goes first, while the hooks, the log and the other members declared after it still
    // exist.
    ~LineCodeTest() override { port_.reset(); }

    void Apply(const std::string& code) { selector_.Apply(code, *port_, hooks_); }
    LineSettings Line() const { return driver_->Current(); }

    ScriptedDriver* driver_ = nullptr;
    std::unique_ptr<TCommPort> port_;
    LineCodeHooks hooks_;
    LineCodeSettings settings_;
    LineCodeSelector selector_;
    std::function<void()> duringPause_;
    std::vector<std::string> log_;
};

TEST_F(LineCodeTest, BaudotHoldsThePumpSetsTheFramingAndOpensThePortAfterThePause)
{
    Apply("BAUDOT");
    EXPECT_EQ(log_, (std::vector<std::string>{"suspend", "wait 10", "caption BAUDOT", "resume", "open", "show BAUDOT",
                                             "settle"}));
    ASSERT_TRUE(port_->IsOpen());
    // The stored 7 data bits and 2 stop bits are ignored for Baudot; the rate of 45 still comes
    // from the settings.
    EXPECT_EQ(Line().ByteSize, 5);
    EXPECT_EQ(Line().StopBits, LineStopBits::OneAndHalf);
    EXPECT_EQ(Line().BaudRate, 45u);
}

TEST_F(LineCodeTest, AsciiReopensAnOpenPortWithTheFramingOfItsWords)
{
    Apply("BAUDOT");
    // Cleared so that the Close found below can only come from the second change, which must shut
    // the open port before reopening it.
    driver_->ClearCalls();
    log_.clear();
    settings_.Rate = "300";
    Apply("ASCII");
    EXPECT_EQ(log_, (std::vector<std::string>{"suspend", "wait 10", "caption ASCII", "resume", "open", "show ASCII",
                                             "settle"}));
    EXPECT_TRUE(driver_->CallMade("Close"));
    EXPECT_EQ(Line().ByteSize, 7);
    EXPECT_EQ(Line().Parity, LineParity::Even);
    EXPECT_EQ(Line().StopBits, LineStopBits::Two);
    EXPECT_EQ(Line().BaudRate, 300u);
}

TEST_F(LineCodeTest, APortWithoutFiveBitCharactersFallsBackToAscii)
{
    // Only 5 data bits are refused, so the second attempt, with the 7 bits of the ASCII words,
    // opens.
    driver_->Refuse([](const LineSettings& s) { return s.ByteSize == 5; });
    Apply("BAUDOT");
    // The 5-bit framing is refused when the port opens with it.
    EXPECT_EQ(log_, (std::vector<std::string>{"suspend", "wait 10", "caption BAUDOT", "resume", "open", "fell back",
                                             "suspend", "wait 10", "caption ASCII", "resume", "open", "show ASCII",
                                             "settle"}));
    EXPECT_TRUE(port_->IsOpen());
    EXPECT_EQ(Line().ByteSize, 7);
}

TEST_F(LineCodeTest, BaudotWithNoPortToOpenFallsBackToAscii)
{
    hooks_.OpenChosenPort = [this] { log_.push_back("open"); };  // "None" chosen: nothing opens
    Apply("BAUDOT");
    EXPECT_EQ(log_, (std::vector<std::string>{"suspend", "wait 10", "caption BAUDOT", "resume", "open", "fell back",
                                             "suspend", "wait 10", "caption ASCII", "resume", "open", "show ASCII",
                                             "settle"}));
    // No error was raised here: finding the port closed is enough to fall back. For ASCII a closed
    // port is no failure, so that change still shows its code and settles.
    EXPECT_FALSE(port_->IsOpen());
}

TEST_F(LineCodeTest, ACodeChosenDuringThePauseIsAppliedAfterAndTheLastChoiceWins)
{
    duringPause_ = [this] {
        // A call made while a change is running only stores its word and returns. The second
        // overwrites the first, so the log shows two runs, the outer BAUDOT and then ASCII, not
        // three.
        Apply("BAUDOT");
        Apply("ASCII");  // replaces the first choice waiting
        EXPECT_TRUE(selector_.Applying());
    };
    Apply("BAUDOT");
    EXPECT_FALSE(selector_.Applying());
    EXPECT_EQ(log_, (std::vector<std::string>{"suspend", "wait 10", "caption BAUDOT", "resume", "open", "show BAUDOT",
                                             "settle", "suspend", "wait 10", "caption ASCII", "resume", "open",
                                             "show ASCII", "settle"}));
    EXPECT_EQ(Line().ByteSize, 7);
}

TEST_F(LineCodeTest, ABadRateEndsTheChangeWithTheConversionErrorAndTheNextChangeStillRuns)
{
    settings_.Rate = "fast";
    EXPECT_THROW(Apply("ASCII"), EConvertError);
    EXPECT_EQ(log_.back(), "resume");  // the pause ended with the error
    // Were the selector still applying, the next Apply would merely be stored and not run.
    EXPECT_FALSE(selector_.Applying());
    settings_.Rate = "50";
    log_.clear();
    Apply("ASCII");
    EXPECT_EQ(log_.back(), "settle");
    EXPECT_EQ(Line().BaudRate, 50u);
}

TEST_F(LineCodeTest, AnotherWordOnlySettles)
{
    Apply("TELEX");
    EXPECT_EQ(log_, (std::vector<std::string>{"settle"}));
}

} // namespace
} // namespace zorvek
