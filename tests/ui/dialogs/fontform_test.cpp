// The font and colour dialog on a real main window: typed colour names, the two preview
// size ranges, Apply / OK / Cancel / Esc and the conversion error that stops the hand-over.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

#include "support/mainformfixture.h"
#include "ui/dialogs/fontform.h"

namespace zorvek {
namespace {

class FontFormTest : public testkit::MainFormTest {
protected:
    TFontForm* dialog_ = nullptr;

    void Start() override
    {
        testkit::MainFormTest::Start();
        dialog_ = new TFontForm(platform_, form_.get());
        form_->SetDialogs(dialog_, nullptr, nullptr);
    }
    // Opens the dialog from the menu and runs `act` while it is shown modally; the dialog
    // is closed afterwards if `act` left it open.
    void WhileOpen(const std::function<void()>& act)
    {
        bool ran = false;
        QTimer::singleShot(0, dialog_, [&] {
            ran = true;
            act();
            if (dialog_->isVisible()) dialog_->done(QDialog::Rejected);
        });
        Find("Fonts1")->trigger();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(dialog_->isVisible());
    }
    void Type(FontBox box, const char* text)
    {
        QLineEdit* edit = dialog_->Box(box)->lineEdit();
        edit->selectAll();
        edit->insert(QString::fromLatin1(text));
    }
    QColor Background(const char* panel) const
    {
        return dialog_->findChild<QWidget*>(QString::fromLatin1(panel))->palette().color(QPalette::Window);
    }
    int Points(const char* label) const { return dialog_->findChild<QWidget*>(QString::fromLatin1(label))->font().pointSize(); }
    QColor ReceivePaneBackground() const { return Find<TPaneEdit>("ReceiveMemo")->palette().color(QPalette::Base); }
    void Click(const char* button) { dialog_->findChild<QPushButton*>(QString::fromLatin1(button))->click(); }
};

TEST_F(FontFormTest, ColourNamesAreExactAndCaseSensitiveInPreviewAndPane)
{
    const struct {
        const char* Typed;
        QColor Expected;
    } cases[] = {{"red", QColor(0, 0, 0)}, {"Red", QColor(255, 0, 0)}, {"Navy", QColor(0, 0, 128)}};
    Start();
    for (const auto& c : cases) {
        WhileOpen([&] {
            Type(FontBox::ReceiveColor, c.Typed);
            EXPECT_EQ(Background("ReceivePreview"), c.Expected) << c.Typed;
            Click("ApplyBtn");
            // Applied at once, with the dialog still open.
            EXPECT_TRUE(dialog_->isVisible());
            EXPECT_EQ(ReceivePaneBackground(), c.Expected) << c.Typed;
        });
        EXPECT_EQ(form_->Settings().Receive, c.Typed);
    }
}

TEST_F(FontFormTest, EachPreviewTakesOnlySizesWithinItsOwnRange)
{
    const struct {
        const char* Typed;
        int Receive;   // the receive preview's size after typing into ReceiveSize
        int Transmit;  // the transmit preview's size after typing into TransmitSize
    } cases[] = {{"1", 1, 10}, {"200", 200, 10}, {"199", 199, 199}, {"2", 2, 2}, {"0", 10, 10},
                 {"201", 10, 10}, {"big", 10, 10}, {"", 10, 10}};
    Start();
    for (const auto& c : cases) {
        WhileOpen([&] {
            Type(FontBox::ReceiveSize, c.Typed);
            Type(FontBox::TransmitSize, c.Typed);
            EXPECT_EQ(Points("ReceiveTextlabel"), c.Receive) << c.Typed;
            EXPECT_EQ(Points("EchoText"), c.Receive) << c.Typed;
            EXPECT_EQ(Points("TransmitTextLabel"), c.Transmit) << c.Typed;
            EXPECT_EQ(Points("HighLightLabel"), c.Transmit) << c.Typed;
        });
        EXPECT_EQ(form_->Settings().ReceiveFontSize, "10") << "the preview touches no setting";
    }
}

TEST_F(FontFormTest, EscClosesWithoutChangingAnySetting)
{
    Start();
    const TerminalSettings before = form_->Settings();
    WhileOpen([&] {
        Type(FontBox::ReceiveColor, "Navy");
        Type(FontBox::TransmitSize, "14");
        Type(FontBox::EchoColor, "Lime");
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog_, &esc);
        EXPECT_FALSE(dialog_->isVisible());
    });
    EXPECT_EQ(form_->Settings(), before);
    EXPECT_EQ(ReceivePaneBackground(), QColor(255, 255, 255));
}

TEST_F(FontFormTest, CancelAfterApplyKeepsTheAppliedValuesAndTheyAreSaved)
{
    Start();
    WhileOpen([&] {
        Type(FontBox::ReceiveColor, "Navy");
        Type(FontBox::ReceiveText, "Lime");
        Click("ApplyBtn");
        Type(FontBox::ReceiveColor, "Olive");  // not handed over
        Click("Button1");
        EXPECT_FALSE(dialog_->isVisible());
    });
    EXPECT_EQ(form_->Settings().Receive, "Navy");
    EXPECT_EQ(form_->Settings().ReceiveText, "Lime");
    EXPECT_EQ(ReceivePaneBackground(), QColor(0, 0, 128));
    // The next opening shows the settings again, not what was typed and dropped.
    WhileOpen([&] { EXPECT_EQ(dialog_->Box(FontBox::ReceiveColor)->currentText(), QStringLiteral("Navy")); });

    ASSERT_TRUE(form_->SaveSettings());
    QFile f(ini_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("Receive=Navy")) << text.toStdString();
    EXPECT_TRUE(text.contains("ReceiveText=Lime")) << text.toStdString();
}

TEST_F(FontFormTest, OkWithASizeThatIsNoNumberStopsThereAndStaysOpen)
{
    Start();
    WhileOpen([&] {
        Type(FontBox::ReceiveColor, "Navy");   // handed over before the sizes: applied
        Type(FontBox::ReceiveSize, "big");     // the first bad value: stops there
        Type(FontBox::TransmitSize, "14");     // after it: never reached
        Click("OKBtn");
        EXPECT_TRUE(dialog_->isVisible());
        ASSERT_EQ(platform_.Messages.size(), 1u);
        EXPECT_EQ(platform_.Messages[0].Text, QStringLiteral("'big' is not a valid integer value"));
    });
    EXPECT_EQ(form_->Settings().Receive, "Navy");
    EXPECT_EQ(ReceivePaneBackground(), QColor(0, 0, 128));
    EXPECT_EQ(Find<TPaneEdit>("ReceiveMemo")->font().pointSize(), 10) << "the pane keeps its size";
    EXPECT_EQ(form_->Settings().TransmitFontSize, "10");
}

TEST_F(FontFormTest, OkHandsEverythingOverAndCloses)
{
    Start();
    WhileOpen([&] {
        Type(FontBox::TransmitColor, "Silver");
        Type(FontBox::TransmitSize, "14");
        Type(FontBox::HighLight, "Blue");
        Click("OKBtn");
        EXPECT_FALSE(dialog_->isVisible());
    });
    EXPECT_TRUE(platform_.Messages.empty()) << platform_.messageTexts().join('|').toStdString();
    EXPECT_EQ(Find<TPaneEdit>("TransmitMemo")->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(Find<TPaneEdit>("TransmitMemo")->font().pointSize(), 14);
    EXPECT_EQ(form_->Settings().TransmitHighLight, "Blue");
}

TEST_F(FontFormTest, ColourNamesTypedKeyByKeyShowInThePreviewWhatApplyGivesThePane)
{
    // The box's completion must not turn what was typed into another name behind the
    // preview's back: the preview and the pane take the same text.
    const struct {
        const char* Typed;
        QColor Expected;
    } cases[] = {{"red", QColor(0, 0, 0)}, {"Red", QColor(255, 0, 0)}, {"Navy", QColor(0, 0, 128)}};
    Start();
    for (const auto& c : cases) {
        WhileOpen([&] {
            QLineEdit* edit = dialog_->Box(FontBox::ReceiveColor)->lineEdit();
            dialog_->activateWindow();
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(c.Typed));
            // The operator moves on to Apply: the box loses the focus.
            auto* apply = dialog_->findChild<QPushButton*>(QStringLiteral("ApplyBtn"));
            apply->setFocus();
            QApplication::processEvents();
            const QColor shown = Background("ReceivePreview");
            apply->click();
            EXPECT_EQ(shown, c.Expected) << c.Typed;
            EXPECT_EQ(ReceivePaneBackground(), shown) << c.Typed;
        });
    }
}

} // namespace
} // namespace zorvek
