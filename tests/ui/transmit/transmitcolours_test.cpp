// The transmit pane's colours on the running window: what was taken for sending shows in
// the highlight colour, and whatever the operator types next shows in the text colour,
// wherever the caret stood (beside a sent character, at Home, after a click into the sent part).
#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <string>

#include "support/transmitlinkfixture.h"
#include "transmit/transmitstate.h"
#include "ui/main/modecontrols.h"
#include "ui/transmit/transmitpane.h"
#include "ui/widgets/paneedit.h"

namespace zorvek {
namespace {

class TransmitColours : public testkit::TransmitLinkTest {
protected:
    TPaneEdit* Memo() { return Find<TPaneEdit>("TransmitMemo"); }
    void Key(Qt::Key key) { QTest::keyClick(Memo(), key); }
    // "S" for each character shown sent (the highlight colour, red), "t" for the text colour.
    std::string Colours()
    {
        std::string shown;
        const QColor text = Memo()->palette().color(QPalette::Text);
        for (QTextBlock b = Memo()->document()->firstBlock(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                const QColor c = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : text;
                const char mark = c == QColor(255, 0, 0) ? 'S' : c == text ? 't' : '?';
                shown.append(static_cast<std::size_t>(it.fragment().length()), mark);
            }
        }
        return shown;
    }
    void WaitTaken(int count)
    {
        ASSERT_TRUE(Await([&] { return form_->TransmitStateOf().SentPosition == count; }))
            << "taken: " << form_->TransmitStateOf().SentPosition;
    }
    void SetMode(const char* mode) { form_->ModeControls().ApplyMode(mode); }
    void SetTXEnabled(bool on) { form_->ModeControls().ApplyTXEnabled(on); }
};

TEST_F(TransmitColours, TextTypedAfterHomeBesideSentTextIsUnsent)
{
    StartOn("loop", "ASCII", "9600");
    SetMode("WORD");
    Type("HELLO W");
    WaitTaken(6);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Home);
    Type("WORLD");
    ASSERT_EQ(Memo()->toPlainText(), QStringLiteral("HELLO WORLD"));
    EXPECT_EQ(Colours(), "SSSSSSttttt") << "nothing of WORLD was sent";
    EXPECT_EQ(form_->TransmitStateOf().SentPosition, 6);
}

TEST_F(TransmitColours, TextTypedAfterAClickIntoTheSentPartIsUnsent)
{
    StartOn("loop", "ASCII", "9600");
    SetMode("WORD");
    Type("HELLO W");
    WaitTaken(6);
    Key(Qt::Key_Backspace);
    QTextCursor inSent(Memo()->document());
    inSent.setPosition(2);
    QTest::mouseClick(Memo()->viewport(), Qt::LeftButton, {}, Memo()->cursorRect(inSent).center());
    Type("AB");
    ASSERT_EQ(Memo()->toPlainText(), QStringLiteral("HELLO AB"));
    EXPECT_EQ(Colours(), "SSSSSStt");
}

// CHAR mode, TX disabled: a new line after sent text, Home, X.
TEST_F(TransmitColours, TextTypedAtHomeWithTXDisabledIsUnsent)
{
    txEnabled_ = "OFF";
    StartOn("loop", "ASCII", "9600");
    // A sent line leaves the pane; the line after it was typed behind red text.
    SetTXEnabled(true);
    Type("AB\nCD");
    ASSERT_TRUE(Await([&] { return Memo()->toPlainText() == QStringLiteral("CD") &&
                                   form_->TransmitStateOf().SentPosition == 2; }));
    SetTXEnabled(false);
    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    Key(Qt::Key_Home);
    Type("X");
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("CD\nX"));
    EXPECT_EQ(Colours(), "SSt") << "the line break and X are unsent";
}

TEST_F(TransmitColours, PastedTextIsUnsent)
{
    StartOn("loop", "ASCII", "9600");
    Type("AB");
    WaitTaken(2);
    platform_.setClipboardText(QStringLiteral("CD"));
    SetTXEnabled(false);
    Key(Qt::Key_Home);
    Key(Qt::Key_End);  // the caret beside a sent character, as after any move
    form_->TransmitPane().Paste1Click();
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("ABCD"));
    EXPECT_EQ(Colours(), "SStt");
}

} // namespace
} // namespace zorvek
