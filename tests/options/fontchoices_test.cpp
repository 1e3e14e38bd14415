/*
 * Checks the font and colour dialog: boxes filled from the settings, a preview that follows every
 * change, and the hand-over to the main window on Apply or Ok. The dialog edits its own copy of
 * the texts, and the settings change when a target receives them. The hand-over runs in a fixed
 * order with the sizes last, since a size text can fail to convert; what was handed over before
 * the failure stays applied. Ok closes the dialog only when nothing failed, Apply leaves it open,
 * and Cancel hands nothing over.
 */
#include "options/fontchoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "settings/convert.h"
#include "support/rgbnames.h"

namespace zorvek {
namespace {

using testkit::kBlack;
using testkit::kLime;
using testkit::kNavy;
using testkit::kRed;
using testkit::kWhite;

// The main window as the hand-over sees it: each setter stores its text; the size setters
// store the text and then convert it, raising the conversion error for a bad one.
class SettingsTarget final : public FontSettingsTarget {
public:
    // Keeps a reference, so the settings must outlive the target; the tests pass the fixture's own
    // settings to see what a hand-over changed.
    explicit SettingsTarget(TerminalSettings& s) : s_(s) {}
    std::vector<FontBox> Calls;
    std::vector<int> PaneSizes;  // sizes that reached a pane

    // The box is recorded before its text is stored or converted, so a size that raises an error
    // still counts as a call. A bad receive size, ninth in the order, therefore leaves nine calls.
    void Set(FontBox box, const std::string& text) override
    {
        Calls.push_back(box);
        switch (box) {
        case FontBox::ReceiveFont: s_.ReceiveFont = text; break;
        case FontBox::ReceiveText: s_.ReceiveText = text; break;
        case FontBox::EchoColor: s_.EchoColor = text; break;
        case FontBox::ReceiveColor: s_.Receive = text; break;
        case FontBox::TransmitFont: s_.TransmitFont = text; break;
        case FontBox::TransmitText: s_.TransmitText = text; break;
        case FontBox::HighLight: s_.TransmitHighLight = text; break;
        case FontBox::TransmitColor: s_.Transmit = text; break;
        case FontBox::ReceiveSize:
            s_.ReceiveFontSize = text;
            // The conversion runs before push_back, so a bad text raises its error with PaneSizes
            // unchanged, although the settings already hold that text.
            PaneSizes.push_back(StrToInt(text));
            break;
        case FontBox::TransmitSize:
            s_.TransmitFontSize = text;
            PaneSizes.push_back(StrToInt(text));
            break;
        }
    }

private:
    TerminalSettings& s_;
};

class FontDialogTest : public ::testing::Test {
protected:
    // The two sizes differ, 10 and 12, so a mix-up of the receive and transmit sides would show in
    // the preview.
    FontDialogTest()
    {
        settings_.ReceiveFont = "Arial";
        settings_.ReceiveText = "Black";
        settings_.ReceiveFontSize = "10";
        settings_.EchoColor = "Red";
        settings_.Receive = "White";
        settings_.TransmitFont = "Arial";
        settings_.TransmitText = "Black";
        settings_.TransmitFontSize = "12";
        settings_.TransmitHighLight = "Red";
        settings_.Transmit = "White";
    }

    // Builds a new dialog from the settings as they are at the call, so a second opening sees what
    // an earlier Apply stored.
    FontDialogState Open() const { return FontDialogState(FontChoicesFrom(settings_)); }

    TerminalSettings settings_;
};

TEST_F(FontDialogTest, OpeningFillsTheBoxesAndThePreviewFromTheSettings)
{
    settings_.Receive = "Navy";
    const FontDialogState d = Open();
    EXPECT_EQ(d.Boxes()[FontBox::ReceiveColor], "Navy");
    EXPECT_EQ(d.Boxes()[FontBox::TransmitSize], "12");
    EXPECT_FALSE(d.ShowError());
    const FontPreview& p = d.Preview();
    EXPECT_EQ(p.ReceiveBackground, kNavy);
    EXPECT_EQ(p.TransmitBackground, kWhite);
    EXPECT_EQ(p.ReceiveFont, "Arial");
    EXPECT_EQ(p.ReceiveSize, 10);
    EXPECT_EQ(p.TransmitSize, 12);
    EXPECT_EQ(p.EchoText, kRed);
    EXPECT_EQ(p.HighLightText, kRed);
    EXPECT_EQ(p.ReceiveText, kBlack);
}

TEST_F(FontDialogTest, ABadSizeSettingStopsThePreviewAtTheSizesButTheDialogOpens)
{
    // The preview is filled step by step and stops at the first bad size. The transmit size then
    // shows the preview's initial 10, not the 12 from the settings, and the echo text stays black
    // although the setting is Red.
    settings_.ReceiveFontSize = "ten";
    const FontDialogState d = Open();
    EXPECT_TRUE(d.IsOpen());
    EXPECT_EQ(d.ShowError(), "'ten' is not a valid integer value");
    EXPECT_EQ(d.Boxes()[FontBox::ReceiveSize], "ten");
    EXPECT_EQ(d.Preview().ReceiveFont, "Arial") << "steps before the sizes ran";
    EXPECT_EQ(d.Preview().TransmitSize, 10) << "the transmit size is not reached either";
    EXPECT_EQ(d.Preview().EchoText, kBlack) << "the text colours are skipped";
}

TEST_F(FontDialogTest, ColourNamesAreExactAndCaseSensitive)
{
    FontDialogState d = Open();
    // An unknown name paints black instead of keeping the former colour: the background was white
    // before "red" was typed. A trailing space is enough to make a name unknown, as "Lime " shows.
    d.Change(FontBox::ReceiveColor, "red");
    EXPECT_EQ(d.Preview().ReceiveBackground, kBlack);
    d.Change(FontBox::ReceiveColor, "Red");
    EXPECT_EQ(d.Preview().ReceiveBackground, kRed);
    d.Change(FontBox::HighLight, "Lime ");
    EXPECT_EQ(d.Preview().HighLightText, kBlack);
    d.Change(FontBox::EchoColor, "Lime");
    EXPECT_EQ(d.Preview().EchoText, kLime);
    EXPECT_EQ(settings_.Receive, "White") << "the preview touches no setting";
}

TEST_F(FontDialogTest, TheTwoSizeRangesDiffer)
{
    struct Case { const char* Text; bool Receive; bool Transmit; };
    const Case cases[] = {
        {"1", true, false},   {"200", true, false}, {"199", true, true}, {"2", true, true},
        {"0", false, false},  {"201", false, false}, {"-5", false, false}, {"abc", false, false},
        {"", false, false},   {"12.5", false, false}, {"14", true, true},
    };
    // The receive preview takes 1 to 200, the transmit preview 2 to 199. Acceptance is seen as a
    // change from the opening sizes 10 and 12, so a case with either of these numbers would
    // wrongly look refused.
    for (const Case& c : cases) {
        FontDialogState d = Open();
        const FontPreview before = d.Preview();
        d.Change(FontBox::ReceiveSize, c.Text);
        d.Change(FontBox::TransmitSize, c.Text);
        EXPECT_EQ(d.Preview().ReceiveSize != before.ReceiveSize, c.Receive) << c.Text;
        EXPECT_EQ(d.Preview().TransmitSize != before.TransmitSize, c.Transmit) << c.Text;
        // The box keeps the typed text even when the preview refuses it, so the bad text can still
        // reach the hand-over.
        EXPECT_EQ(d.Boxes()[FontBox::ReceiveSize], c.Text);
    }
}

TEST_F(FontDialogTest, ApplyHandsEverythingOverInItsOrderAndStaysOpen)
{
    FontDialogState d = Open();
    d.Change(FontBox::ReceiveColor, "Navy");
    d.Change(FontBox::ReceiveText, "Lime");
    d.Change(FontBox::TransmitSize, "14");
    SettingsTarget target(settings_);
    EXPECT_EQ(d.Apply(target), std::nullopt);
    EXPECT_TRUE(d.IsOpen());
    // The operator's documentation's order: text colours, fonts, backgrounds, echo and
    // highlight, sizes last.
    const std::vector<FontBox> documented = {
        FontBox::ReceiveText,  FontBox::TransmitText,  FontBox::ReceiveFont, FontBox::TransmitFont,
        FontBox::ReceiveColor, FontBox::TransmitColor, FontBox::EchoColor,   FontBox::HighLight,
        FontBox::ReceiveSize,  FontBox::TransmitSize,
    };
    // The order matters to the operator: whatever stands before a failing size has been applied,
    // whatever stands after it has not.
    EXPECT_EQ(target.Calls, documented);
    EXPECT_EQ(settings_.Receive, "Navy");
    EXPECT_EQ(settings_.ReceiveText, "Lime");
    EXPECT_EQ(settings_.TransmitFontSize, "14");
}

TEST_F(FontDialogTest, AnInvalidSizeStopsTheHandOverThereAndKeepsTheDialogOpen)
{
    struct Case { FontBox Box; std::size_t Calls; std::vector<int> Sizes; };
    const Case cases[] = {
        {FontBox::ReceiveSize, 9, {}},     // the transmit size is not reached
        {FontBox::TransmitSize, 10, {10}}, // the receive size went through
    };
    // In the first case "11" is a good transmit size that is never reached, so no size gets to a
    // pane. In the second "1x" replaces the "11", and the receive size 10 has already gone through
    // when it fails.
    for (const Case& c : cases) {
        TerminalSettings before = settings_;
        FontDialogState d = Open();
        d.Change(FontBox::ReceiveColor, "Navy");
        d.Change(FontBox::TransmitSize, "11");
        d.Change(c.Box, "1x");
        SettingsTarget target(settings_);
        EXPECT_EQ(d.Ok(target), "'1x' is not a valid integer value");
        EXPECT_TRUE(d.IsOpen());
        EXPECT_EQ(target.Calls.size(), c.Calls);
        EXPECT_EQ(target.PaneSizes, c.Sizes);
        EXPECT_EQ(settings_.Receive, "Navy") << "steps before the size stay applied";
        // The failed hand-over left Navy and "1x" in the settings, so they are put back before the
        // next case opens its dialog.
        settings_ = before;
    }
}

TEST_F(FontDialogTest, OkHandsOverAndCloses)
{
    FontDialogState d = Open();
    d.Change(FontBox::TransmitFont, "DejaVu Sans");
    SettingsTarget target(settings_);
    EXPECT_EQ(d.Ok(target), std::nullopt);
    EXPECT_FALSE(d.IsOpen());
    EXPECT_EQ(settings_.TransmitFont, "DejaVu Sans");
}

TEST_F(FontDialogTest, CancelAndEscHandNothingOverButKeepWhatApplyDid)
{
    // A whole copy is compared after Cancel, so a change to any setting would be noticed, not just
    // one to the edited colour.
    const TerminalSettings original = settings_;
    FontDialogState d = Open();
    d.Change(FontBox::ReceiveColor, "Navy");
    d.Cancel();
    EXPECT_FALSE(d.IsOpen());
    EXPECT_EQ(settings_, original);

    FontDialogState again = Open();
    again.Change(FontBox::ReceiveColor, "Navy");
    SettingsTarget target(settings_);
    ASSERT_EQ(again.Apply(target), std::nullopt);
    // Teal is typed after Apply and dropped by Cancel, so the settings must still hold the applied
    // Navy.
    again.Change(FontBox::ReceiveColor, "Teal");
    again.Cancel();
    EXPECT_EQ(settings_.Receive, "Navy");
    // The next opening starts from the settings, not from what was typed last time.
    EXPECT_EQ(Open().Boxes()[FontBox::ReceiveColor], "Navy");
}

TEST(FontLists, OfferEveryColourOnceAndTheSizes)
{
    // A count of exactly one catches both a colour missing from the list and one offered twice.
    for (const NamedColor& named : kNamedColors)
        EXPECT_EQ(std::count(kColorChoices.begin(), kColorChoices.end(), named.Name), 1) << named.Name;
    EXPECT_EQ(kColorChoices.front(), "Black");
    EXPECT_EQ(kColorChoices.back(), "Purple");
    // Every size offered must pass both ranges, so the narrower transmit range of 2 to 199 limits
    // what may be added to the list.
    for (std::string_view size : kFontSizeChoices) {
        EXPECT_TRUE(ReceivePreviewSize(std::string(size)));
        EXPECT_TRUE(TransmitPreviewSize(std::string(size)));
    }
}

} // namespace
} // namespace zorvek
