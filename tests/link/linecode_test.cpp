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
    const struct {
        const char* dataBits;
        const char* parity;
        const char* stopBits;
        LineFraming framing;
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
        EXPECT_EQ(AsciiFraming(c.dataBits, c.parity, c.stopBits), c.framing)
            << c.dataBits << " " << c.parity << " " << c.stopBits;
    EXPECT_EQ(BaudotFraming(), (LineFraming{5, LineStopBits::OneAndHalf, std::nullopt}));
}

// The main window around a code change: its port on COM1, its pump and its displays.
class LineCodeTest : public ::testing::Test {
protected:
    LineCodeTest()
    {
        auto scripted = std::make_unique<ScriptedDriver>();
        driver = scripted.get();
        port = std::make_unique<TCommPort>(std::move(scripted), CommPortEvents{});
        hooks.SuspendPump = [this] { log.push_back("suspend"); };
        hooks.ResumePump = [this] { log.push_back("resume"); };
        hooks.Wait = [this](int ms) {
            log.push_back("wait " + std::to_string(ms));
            if (auto nested = std::exchange(duringPause, {})) nested();
        };
        hooks.ReadSettings = [this] { return settings; };
        hooks.OpenChosenPort = [this] {
            log.push_back("open");
            std::int32_t comPort = 1;
            SelectPort(1, *port, comPort, {});
        };
        hooks.ShowCaption = [this](const std::string& caption) { log.push_back("caption " + caption); };
        hooks.ShowCode = [this](bool baudot) { log.push_back(baudot ? "show BAUDOT" : "show ASCII"); };
        hooks.SettlePort = [this] { log.push_back("settle"); };
        hooks.FellBackToAscii = [this] { log.push_back("fell back"); };
        settings = {"45", "7", "EVEN", "2"};
    }
    ~LineCodeTest() override { port.reset(); }

    void Apply(const std::string& code) { selector.Apply(code, *port, hooks); }
    LineSettings Line() const { return driver->Current(); }

    ScriptedDriver* driver = nullptr;
    std::unique_ptr<TCommPort> port;
    LineCodeHooks hooks;
    LineCodeSettings settings;
    LineCodeSelector selector;
    std::function<void()> duringPause;
    std::vector<std::string> log;
};

TEST_F(LineCodeTest, BaudotHoldsThePumpSetsTheFramingAndOpensThePortAfterThePause)
{
    Apply("BAUDOT");
    EXPECT_EQ(log, (std::vector<std::string>{"suspend", "wait 10", "caption BAUDOT", "resume", "open", "show BAUDOT",
                                             "settle"}));
    ASSERT_TRUE(port->IsOpen());
    EXPECT_EQ(Line().ByteSize, 5);
    EXPECT_EQ(Line().StopBits, LineStopBits::OneAndHalf);
    EXPECT_EQ(Line().BaudRate, 45u);
}

TEST_F(LineCodeTest, AsciiReopensAnOpenPortWithTheFramingOfItsWords)
{
    Apply("BAUDOT");
    driver->ClearCalls();
    log.clear();
    settings.Rate = "300";
    Apply("ASCII");
    EXPECT_EQ(log, (std::vector<std::string>{"suspend", "wait 10", "caption ASCII", "resume", "open", "show ASCII",
                                             "settle"}));
    EXPECT_TRUE(driver->CallMade("Close"));
    EXPECT_EQ(Line().ByteSize, 7);
    EXPECT_EQ(Line().Parity, LineParity::Even);
    EXPECT_EQ(Line().StopBits, LineStopBits::Two);
    EXPECT_EQ(Line().BaudRate, 300u);
}

TEST_F(LineCodeTest, APortWithoutFiveBitCharactersFallsBackToAscii)
{
    driver->Refuse([](const LineSettings& s) { return s.ByteSize == 5; });
    Apply("BAUDOT");
    // The 5-bit framing is refused when the port opens with it.
    EXPECT_EQ(log, (std::vector<std::string>{"suspend", "wait 10", "caption BAUDOT", "resume", "open", "fell back",
                                             "suspend", "wait 10", "caption ASCII", "resume", "open", "show ASCII",
                                             "settle"}));
    EXPECT_TRUE(port->IsOpen());
    EXPECT_EQ(Line().ByteSize, 7);
}

TEST_F(LineCodeTest, BaudotWithNoPortToOpenFallsBackToAscii)
{
    hooks.OpenChosenPort = [this] { log.push_back("open"); };  // "None" chosen: nothing opens
    Apply("BAUDOT");
    EXPECT_EQ(log, (std::vector<std::string>{"suspend", "wait 10", "caption BAUDOT", "resume", "open", "fell back",
                                             "suspend", "wait 10", "caption ASCII", "resume", "open", "show ASCII",
                                             "settle"}));
    EXPECT_FALSE(port->IsOpen());
}

TEST_F(LineCodeTest, ACodeChosenDuringThePauseIsAppliedAfterAndTheLastChoiceWins)
{
    duringPause = [this] {
        Apply("BAUDOT");
        Apply("ASCII");  // replaces the first choice waiting
        EXPECT_TRUE(selector.Applying());
    };
    Apply("BAUDOT");
    EXPECT_FALSE(selector.Applying());
    EXPECT_EQ(log, (std::vector<std::string>{"suspend", "wait 10", "caption BAUDOT", "resume", "open", "show BAUDOT",
                                             "settle", "suspend", "wait 10", "caption ASCII", "resume", "open",
                                             "show ASCII", "settle"}));
    EXPECT_EQ(Line().ByteSize, 7);
}

TEST_F(LineCodeTest, ABadRateEndsTheChangeWithTheConversionErrorAndTheNextChangeStillRuns)
{
    settings.Rate = "fast";
    EXPECT_THROW(Apply("ASCII"), EConvertError);
    EXPECT_EQ(log.back(), "resume");  // the pause ended with the error
    EXPECT_FALSE(selector.Applying());
    settings.Rate = "50";
    log.clear();
    Apply("ASCII");
    EXPECT_EQ(log.back(), "settle");
    EXPECT_EQ(Line().BaudRate, 50u);
}

TEST_F(LineCodeTest, AnotherWordOnlySettles)
{
    Apply("TELEX");
    EXPECT_EQ(log, (std::vector<std::string>{"settle"}));
}

} // namespace
} // namespace zorvek
