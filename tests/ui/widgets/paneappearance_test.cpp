// The panes' look on two plain panes: what the font dialog hands over lands in the settings
// and on the pane it names.
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include "settings/convert.h"
#include "settings/settingsio.h"
#include "support/fakeplatform.h"
#include "ui/widgets/paneappearance.h"

namespace zorvek {
namespace {

class PaneAppearanceTest : public ::testing::Test {
protected:
    testkit::FakePlatform platform_;
    QWidget window_;
    QTextEdit* receive_ = new QTextEdit(&window_);
    QTextEdit* transmit_ = new QTextEdit(&window_);
    TerminalSettings settings_ = SettingsBeforeLoading();
    TPaneAppearance appearance_{platform_, &window_, settings_, receive_, transmit_};
};

TEST_F(PaneAppearanceTest, EachBoxReachesItsSettingAndItsOwnPane)
{
    appearance_.Set(FontBox::ReceiveColor, "Navy");
    appearance_.Set(FontBox::TransmitColor, "Silver");
    appearance_.Set(FontBox::ReceiveSize, "14");
    appearance_.Set(FontBox::TransmitSize, "9");
    appearance_.Set(FontBox::HighLight, "Blue");
    appearance_.Set(FontBox::EchoColor, "Lime");
    EXPECT_EQ(settings_.Receive, "Navy");
    EXPECT_EQ(settings_.Transmit, "Silver");
    EXPECT_EQ(settings_.TransmitHighLight, "Blue");
    EXPECT_EQ(settings_.EchoColor, "Lime");
    EXPECT_EQ(receive_->palette().color(QPalette::Base), QColor(0, 0, 128));
    EXPECT_EQ(transmit_->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(receive_->font().pointSize(), 14);
    EXPECT_EQ(transmit_->font().pointSize(), 9);
}

// A size that is no number is stored as given, then refused; the pane keeps its size.
TEST_F(PaneAppearanceTest, ASizeThatIsNoNumberIsStoredAsGivenThenRefused)
{
    appearance_.Set(FontBox::ReceiveSize, "12");
    appearance_.Set(FontBox::TransmitSize, "12");
    for (FontBox box : {FontBox::ReceiveSize, FontBox::TransmitSize})
        EXPECT_THROW(appearance_.Set(box, "huge"), EConvertError);
    EXPECT_EQ(settings_.ReceiveFontSize, "huge");
    EXPECT_EQ(settings_.TransmitFontSize, "huge");
    EXPECT_EQ(receive_->font().pointSize(), 12);
    EXPECT_EQ(transmit_->font().pointSize(), 12);
}

} // namespace
} // namespace zorvek
