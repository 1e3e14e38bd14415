/*
 * Checks how the ASCII framing texts for data bits, parity and stop bits are read, offered in a
 * dialog and carried to the serial port. The fixture puts a port on a scripted driver, so a test
 * can compare the settings texts, the port's own settings and the line as the driver last took it.
 * Confirming stores the texts first and then, when the code is ASCII, programs the port value by
 * value: data bits, parity, stop bits. In Baudot the texts wait until the ASCII framing is
 * applied.
 */
#include "options/asciioptions.h"

#include <gtest/gtest.h>

#include "link/commport.h"
#include "support/manualmainthread.h"
#include "support/notificationlog.h"
#include "support/scripteddriver.h"

namespace zorvek {
namespace {

using testkit::ScriptedDriver;

TEST(AsciiWords, AreComparedExactlyWithCase)
{
    EXPECT_EQ(AsciiDataBits("7"), 7);
    // Any text but the exact "7" means 8 data bits, so an empty or padded text falls back instead
    // of failing.
    for (const char* w : {"8", "", "9", " 7", "07"}) EXPECT_EQ(AsciiDataBits(w), 8) << w;
    EXPECT_EQ(AsciiStopBits("2"), LineStopBits::Two);
    for (const char* w : {"1", "", "1.5", "2 "}) EXPECT_EQ(AsciiStopBits(w), LineStopBits::One) << w;

    const std::pair<const char*, LineParity> known[] = {
        {"NONE", LineParity::None}, {"EVEN", LineParity::Even}, {"ODD", LineParity::Odd},
        {"MARK", LineParity::Mark}, {"SPACE", LineParity::Space}};
    for (const auto& [w, p] : known) EXPECT_EQ(AsciiParity(w), p) << w;
    // An unknown parity word gives nullopt, not a default as the two numbers do, so the caller can
    // leave the parity alone.
    for (const char* w : {"Even", "even", "", "NONE ", "N"}) EXPECT_EQ(AsciiParity(w), std::nullopt) << w;
}

TEST(AsciiOptionsDialog, OnlyListedValuesCanBeChosen)
{
    AsciiOptionsDialogState dialog({"8", "NONE", "1"});
    using Box = AsciiOptionsDialogState::Box;
    // A refused pick must leave its box unchanged, which the comparison after the three refusals
    // shows.
    EXPECT_FALSE(dialog.Pick(Box::DataBits, "9"));
    EXPECT_FALSE(dialog.Pick(Box::Parity, "Even"));
    EXPECT_FALSE(dialog.Pick(Box::StopBits, "1.5"));
    EXPECT_EQ(dialog.Boxes(), (AsciiOptions{"8", "NONE", "1"}));
    EXPECT_TRUE(dialog.Pick(Box::DataBits, "7"));
    EXPECT_TRUE(dialog.Pick(Box::Parity, "EVEN"));
    EXPECT_TRUE(dialog.Pick(Box::StopBits, "2"));
    EXPECT_EQ(dialog.Boxes(), (AsciiOptions{"7", "EVEN", "2"}));
}

class AsciiConfirmTest : public ::testing::Test {
protected:
    AsciiConfirmTest()
    {
        // The raw pointer is taken before the move gives the driver to the port; it is valid while
        // port_ lives.
        auto scripted = std::make_unique<ScriptedDriver>();
        driver_ = scripted.get();
        port_ = std::make_unique<TCommPort>(std::move(scripted),
                                           CommPortEvents{received_.Callback(), mainThread_.Poster(), {}});
        settings_.ASCIIDataBits = "8";
        settings_.ASCIIParity = "NONE";
        settings_.ASCIIStopBits = "1";
    }

    // Five bits with one and a half stop bits is a framing no ASCII text yields, so an unwanted
    // reprogramming would show.
    void OpenAsBaudot()
    {
        port_->SetByteSize(5);
        port_->SetStopBits(LineStopBits::OneAndHalf);
        port_->OpenPort();
    }

    // Declared before port_ and so destroyed after it, because the port is given callbacks made
    // from both.
    testkit::ManualMainThread mainThread_;
    testkit::NotificationLog received_;
    ScriptedDriver* driver_ = nullptr;
    std::unique_ptr<TCommPort> port_;
    TerminalSettings settings_;
};

TEST_F(AsciiConfirmTest, InAsciiTheOpenPortIsReprogrammedAtOnce)
{
    settings_.Code = "ASCII";
    port_->OpenPort();
    ConfirmAsciiOptions(settings_, {"7", "EVEN", "2"}, *port_);
    EXPECT_EQ(AsciiOptionsFrom(settings_), (AsciiOptions{"7", "EVEN", "2"}));
    const LineSettings line = driver_->Current();
    EXPECT_EQ(line.ByteSize, 7);
    EXPECT_EQ(line.Parity, LineParity::Even);
    EXPECT_EQ(line.StopBits, LineStopBits::Two);
}

TEST_F(AsciiConfirmTest, InBaudotOnlyTheSettingsChangeUntilAsciiIsApplied)
{
    settings_.Code = "BAUDOT";
    OpenAsBaudot();
    const LineSettings before = driver_->Current();
    // Opening has already made driver calls; dropping them lets the empty list below prove that
    // confirming made none.
    driver_->ClearCalls();
    ConfirmAsciiOptions(settings_, {"7", "EVEN", "2"}, *port_);
    EXPECT_EQ(AsciiOptionsFrom(settings_), (AsciiOptions{"7", "EVEN", "2"}));
    EXPECT_TRUE(driver_->Calls().empty());
    EXPECT_EQ(driver_->Current(), before);

    // Switching to ASCII applies the stored texts.
    ApplyAsciiFraming(*port_, AsciiOptionsFrom(settings_));
    EXPECT_EQ(driver_->Current().ByteSize, 7);
    EXPECT_EQ(driver_->Current().Parity, LineParity::Even);
    EXPECT_EQ(driver_->Current().StopBits, LineStopBits::Two);
}

TEST_F(AsciiConfirmTest, AParityWordNotInUpperCaseLeavesTheParityAsItWas)
{
    settings_.Code = "ASCII";
    // Odd is set beforehand because a fallback to None would otherwise look the same as no change.
    port_->SetParity(LineParity::Odd);
    port_->OpenPort();
    ConfirmAsciiOptions(settings_, {"8", "Even", "1"}, *port_);
    EXPECT_EQ(driver_->Current().Parity, LineParity::Odd);
    EXPECT_EQ(settings_.ASCIIParity, "Even");
}

TEST_F(AsciiConfirmTest, ARefusedValueStopsTheLaterOnesAndTheSettingsKeepTheNewTexts)
{
    settings_.Code = "ASCII";
    port_->OpenPort();
    // Just Mark is refused: 7 data bits go through first, the parity fails, and the stop bits stay
    // at One because "2" is never reached.
    driver_->Refuse([](const LineSettings& s) { return s.Parity == LineParity::Mark; });
    try {
        ConfirmAsciiOptions(settings_, {"7", "MARK", "2"}, *port_);
        FAIL() << "the refusal must reach the caller";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceParity);
    }
    EXPECT_EQ(driver_->Current().ByteSize, 7);
    EXPECT_EQ(driver_->Current().Parity, LineParity::None);
    EXPECT_EQ(driver_->Current().StopBits, LineStopBits::One);
    EXPECT_EQ(port_->Settings().Parity, LineParity::None) << "the port rolled back";
    EXPECT_EQ(AsciiOptionsFrom(settings_), (AsciiOptions{"7", "MARK", "2"}));
}

} // namespace
} // namespace zorvek
