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
    testkit::FakePlatform platform;
    QWidget window;
    QTextEdit* receive = new QTextEdit(&window);
    QTextEdit* transmit = new QTextEdit(&window);
    TerminalSettings settings = SettingsBeforeLoading();
    TPaneAppearance appearance{platform, &window, settings, receive, transmit};
};

TEST_F(PaneAppearanceTest, EachBoxReachesItsSettingAndItsOwnPane)
{
    appearance.Set(FontBox::ReceiveColor, "Navy");
    appearance.Set(FontBox::TransmitColor, "Silver");
    appearance.Set(FontBox::ReceiveSize, "14");
    appearance.Set(FontBox::TransmitSize, "9");
    appearance.Set(FontBox::HighLight, "Blue");
    appearance.Set(FontBox::EchoColor, "Lime");
    EXPECT_EQ(settings.Receive, "Navy");
    EXPECT_EQ(settings.Transmit, "Silver");
    EXPECT_EQ(settings.TransmitHighLight, "Blue");
    EXPECT_EQ(settings.EchoColor, "Lime");
    EXPECT_EQ(receive->palette().color(QPalette::Base), QColor(0, 0, 128));
    EXPECT_EQ(transmit->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(receive->font().pointSize(), 14);
    EXPECT_EQ(transmit->font().pointSize(), 9);
}

// A size that is no number is stored as given, then refused; the pane keeps its size.
TEST_F(PaneAppearanceTest, ASizeThatIsNoNumberIsStoredAsGivenThenRefused)
{
    appearance.Set(FontBox::ReceiveSize, "12");
    appearance.Set(FontBox::TransmitSize, "12");
    for (FontBox box : {FontBox::ReceiveSize, FontBox::TransmitSize})
        EXPECT_THROW(appearance.Set(box, "huge"), EConvertError);
    EXPECT_EQ(settings.ReceiveFontSize, "huge");
    EXPECT_EQ(settings.TransmitFontSize, "huge");
    EXPECT_EQ(receive->font().pointSize(), 12);
    EXPECT_EQ(transmit->font().pointSize(), 12);
}

} // namespace
} // namespace zorvek
