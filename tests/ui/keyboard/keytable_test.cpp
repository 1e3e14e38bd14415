// The main window's keyboard: real key presses into the window, first against a recorder
// of the key table's commands (which key with which modifiers does what, and how far the
// key travels), then through the window's own commands for the wiring.
#include "ui/keyboard/keytable.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QKeySequence>
#include <QTest>
#include <QTextCursor>

#include <optional>
#include <string>
#include <vector>

#include "settings/inifile.h"
#include "support/mainformfixture.h"
#include "ui/keyboard/keycommands.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

// Writes down each command; the expansion of a code list is the list in angle brackets,
// and "%C" (the empty HisCall box) expands to nothing.
class RecordedCommands : public KeyCommands {
public:
    // Entries are added in the order of the calls, so a command that runs twice, or a second
    // command for the same key, fails the comparison too.
    std::vector<std::string> Done;

    // Adds nothing to Done itself. The brackets show up there only when the expanded text is then
    // passed to InsertMacroText, so "insert <%I>" proves both steps.
    std::string ExpandMacros(std::string_view codes) override
    {
        return codes == "%C" ? std::string() : "<" + std::string(codes) + ">";
    }
    void InsertMacroText(const std::string& text) override { Done.push_back("insert " + text); }
    void FocusHisCall() override { Done.push_back("focus HisCall"); }
    void SetReceiveFigures(bool figures) override { Done.push_back(figures ? "FIGS" : "LTRS"); }
    void SwitchPrintShift() override { Done.push_back("PrintShift"); }
    void ClearReceivePane() override { Done.push_back("clear RX"); }
    void ClearTransmitPane() override { Done.push_back("clear TX"); }
    void SwitchHereIsBar() override { Done.push_back("Here-Is bar"); }
    void ShowHotkeys() override { Done.push_back("hotkeys"); }
    void EnterMyCall() override { Done.push_back("My Call"); }
    void ChooseFonts() override { Done.push_back("fonts"); }
    void SwitchCode() override { Done.push_back("code"); }
    void NextRate() override { Done.push_back("rate"); }
    void SwitchUSOS() override { Done.push_back("USOS"); }
    void NextTXMode() override { Done.push_back("TX mode"); }
    void SwitchSync() override { Done.push_back("sync"); }
    void SwitchKeying() override { Done.push_back("keying"); }
    void SwitchTXEnabled() override { Done.push_back("TX enabled"); }
    void InsertHereIs(int entry) override { Done.push_back("Here-Is " + std::to_string(entry)); }
    void LogQso() override { Done.push_back("log QSO"); }
    void ReleaseTransmitter() override { Done.push_back("release"); }
};

// Starts the main form with a given callsign and puts the keyboard in the transmit pane. pane_ is
// valid only after StartWithCall, or after a test has set it by hand as the Baudot test does.
class KeyboardTest : public MainFormTest {
protected:
    TPaneEdit* pane_ = nullptr;

    void StartWithCall(const char* myCall)
    {
        WriteIni(QByteArray("[Settings]\nMyCall=") + myCall + "\n");
        Start();
        Show();
        // The window is made active before the pane gets the focus, because
        // QApplication::focusWidget() reports only a widget of the active window and Press relies
        // on it.
        QApplication::setActiveWindow(form_.get());
        pane_ = Find<TPaneEdit>("TransmitMemo");
        pane_->setFocus();
    }
    // A key as the operator presses it: shortcut check, press, release, to the focused control.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes to whatever has the focus at that moment, so a command that moves the focus
        // also changes where the next Press lands. Without a focused widget the form itself gets
        // the key.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form_.get();
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
    }
    std::string PaneText() const { return pane_->toPlainText().toStdString(); }
    // Selects from anchor to position; equal values give a plain caret. The text has to be set
    // first, since setPlainText resets the cursor.
    void SetPane(const QString& text, int anchor, int position)
    {
        pane_->setPlainText(text);
        QTextCursor cursor = pane_->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        pane_->setTextCursor(cursor);
    }
};

TEST_F(KeyboardTest, EachKeyWithExactlyItsModifiersRunsItsCommandAndGoesNoFurther)
{
    StartWithCall("K9XYZ");
    RecordedCommands recorder;
    // From here on the key table calls the recorder instead of the window, so the keys below
    // change neither the settings nor the pane.
    form_->KeyTable().SetCommands(recorder);
    const Qt::KeyboardModifiers none = Qt::NoModifier, alt = Qt::AltModifier, ctrl = Qt::ControlModifier,
                                shift = Qt::ShiftModifier;
    // An empty Expected means that the key runs nothing and is still not typed. The keypad flag is
    // ignored, but an added SHIFT turns ALT-I off. Function keys fall back to their Here-Is entry
    // when the combination has no command of its own: ALT-F9 switches the keying, ALT-SHIFT-F9
    // inserts entry 9. ALT-F4 and ALT-F5 are exceptions that do nothing.
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        std::vector<std::string> Expected;
    } cases[] = {
        {Qt::Key_I, alt, {"insert <%I>"}},
        {Qt::Key_I, alt | Qt::KeypadModifier, {"insert <%I>"}},
        {Qt::Key_I, alt | shift, {}},
        {Qt::Key_Q, alt, {"insert <%Q>"}},
        {Qt::Key_S, alt, {"insert <%S>"}},
        {Qt::Key_T, alt, {"insert <%T>"}},
        {Qt::Key_D, alt, {"insert <%D>"}},
        {Qt::Key_W, alt, {"insert <%W>"}},
        {Qt::Key_Z, alt, {"insert <%Z>"}},
        {Qt::Key_R, alt, {"insert <%R>"}},
        {Qt::Key_Y, alt, {"insert <%Y>"}},
        {Qt::Key_B, alt, {"insert <%T%D>"}},
        {Qt::Key_M, alt, {"insert <%M>"}},
        {Qt::Key_C, alt, {"focus HisCall"}},
        {Qt::Key_L, alt, {"LTRS"}},
        {Qt::Key_F, alt, {"FIGS"}},
        {Qt::Key_P, alt, {"PrintShift"}},
        {Qt::Key_U, alt, {"clear RX"}},
        {Qt::Key_V, alt, {"clear TX"}},
        {Qt::Key_X, alt, {"Here-Is bar"}},
        {Qt::Key_H, alt, {"hotkeys"}},
        {Qt::Key_J, alt, {}},
        {Qt::Key_M, ctrl, {"My Call"}},
        {Qt::Key_M, ctrl | shift, {}},
        {Qt::Key_F, ctrl, {"fonts"}},
        {Qt::Key_L, ctrl, {"log QSO"}},
        {Qt::Key_F1, alt, {"code"}},
        {Qt::Key_F2, alt, {"rate"}},
        {Qt::Key_F3, alt, {"USOS"}},
        {Qt::Key_F4, alt, {}},
        {Qt::Key_F5, alt, {}},
        {Qt::Key_F6, alt, {"Here-Is 6"}},
        {Qt::Key_F7, alt, {"TX mode"}},
        {Qt::Key_F8, alt, {"sync"}},
        {Qt::Key_F9, alt, {"keying"}},
        {Qt::Key_F10, alt, {"TX enabled"}},
        {Qt::Key_F1, none, {"Here-Is 1"}},
        {Qt::Key_F1, shift, {"Here-Is 1"}},
        {Qt::Key_F5, ctrl, {"Here-Is 5"}},
        {Qt::Key_F9, alt | shift, {"Here-Is 9"}},
        {Qt::Key_F10, none, {"Here-Is 10"}},
        {Qt::Key_Escape, none, {"release"}},
        {Qt::Key_Escape, shift, {"release"}},
    };
    for (const auto& c : cases) {
        // Names the key combination in a failure message, as the cases carry no name of their own.
        SCOPED_TRACE(QKeySequence(c.Key | c.Modifiers).toString().toStdString());
        recorder.Done.clear();
        Press(c.Key, c.Modifiers);
        EXPECT_EQ(recorder.Done, c.Expected);
        EXPECT_EQ(PaneText(), "") << "the key was typed into the pane";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        EXPECT_EQ(form_->menuBar()->activeAction(), nullptr) << "the menu bar was activated";
        EXPECT_TRUE(form_->isVisible());
        // Restores the window and the focus, so a case that lost them does not make the following
        // cases fail as well.
        QApplication::setActiveWindow(form_.get());
        pane_->setFocus();
    }
    EXPECT_TRUE(platform_.Messages.empty()) << "nothing asked to close the window";
    recorder.Done.clear();
    // The counter-check: a key outside the table has to pass through to the pane, or the empty
    // pane above would prove nothing.
    Press(Qt::Key_A, Qt::NoModifier);
    EXPECT_TRUE(recorder.Done.empty());
    EXPECT_EQ(PaneText(), "a") << "other keys are typed as usual";
}

TEST_F(KeyboardTest, AltIInsertsTheOwnCallAtTheCaretAndAltShiftIInsertsNothing)
{
    StartWithCall("K9XYZ");
    Press(Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(PaneText(), "DE K9XYZ ");
    Press(Qt::Key_I, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(PaneText(), "DE K9XYZ ");
}

TEST_F(KeyboardTest, AHotKeyGoesInFrontOfTheSelectionAndLeavesTheCaretBeforeIt)
{
    StartWithCall("K9XYZ");
    // Positions 5 to 9 select "OVER". The call with its trailing blank goes in at 5, and the caret
    // stays at 5, in front of the new text, with the selection dropped but its text kept.
    SetPane(QStringLiteral("QRV? OVER"), 5, 9);
    Press(Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(PaneText(), "QRV? DE K9XYZ OVER");
    EXPECT_EQ(pane_->textCursor().position(), 5);
    EXPECT_FALSE(pane_->textCursor().hasSelection());
}

TEST_F(KeyboardTest, FunctionAndAltKeysOpenNoMenuAndAltF4KeepsTheWindow)
{
    StartWithCall("K9XYZ");
    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        Press(Qt::Key_F10, m);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(form_->menuBar()->activeAction(), nullptr);
    }
    // In a menu bar, ALT and a letter opens the menu whose caption underlines that letter; the key
    // table has to take these keys before that happens.
    for (Qt::Key letter : {Qt::Key_F, Qt::Key_V, Qt::Key_H}) {
        Press(letter, Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    Press(Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_FALSE(platform_.messageTexts().contains(QStringLiteral("Save Current Settings?"))) << "no exit question";
}

TEST_F(KeyboardTest, EscapeReleasesTheTransmitterAndShowsTxDis)
{
    StartWithCall("K9XYZ");
    // Transmitting is enabled first, so that the check below can only pass because Escape has
    // switched it off.
    form_->ModeControls().ApplyTXEnabled(true);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(form_->Settings().TXEnabled);
    EXPECT_EQ(Find<TSpeedButton>("TXDisableSpeedButton")->text(), QStringLiteral("TX DIS"));
}

TEST_F(KeyboardTest, AKeyPressedInsideSentTextLandsAtTheEnd)
{
    StartWithCall("K9XYZ");
    // The caret at 2 lies before the sent position 4, where the text has already gone out. The X
    // therefore goes to the end and gives "RYRY DEX", not "RYXRY DE".
    SetPane(QStringLiteral("RYRY DE"), 2, 2);
    form_->TransmitPane().SetSentPosition(4);
    QTest::keyClicks(pane_, QStringLiteral("X"));
    EXPECT_EQ(PaneText(), "RYRY DEX");
    // Behind the sent text the caret stays where it is.
    SetPane(QStringLiteral("RYRY DE"), 5, 5);
    QTest::keyClicks(pane_, QStringLiteral("X"));
    EXPECT_EQ(PaneText(), "RYRY XDE");
}

// Tab is typed text: Baudot has no code for it, so like "{" it is not entered (ASCII's is in
// the core's table), and the keyboard stays in the pane.
TEST_F(KeyboardTest, InBaudotTabIsNotEnteredLikeEveryCharacterBaudotCannotCarry)
{
    // Baudot needs a port that takes its framing: the loopback plug, transmit disabled.
    WriteIni("[TX Control]\r\nComPort=1\r\nTXEnabled=OFF\r\n[Settings]\r\nMyCall=K9XYZ\r\nCode=BAUDOT\r\nRate=45\r\n"
             "[Ports]\r\nCOM1=loop\r\n");
    Start();
    Show();
    QApplication::setActiveWindow(form_.get());
    pane_ = Find<TPaneEdit>("TransmitMemo");
    pane_->setFocus();
    // The rest means something only if the form really took Baudot from the ini, so the test stops
    // here if it did not.
    ASSERT_EQ(form_->Settings().Code, "BAUDOT");
    QTest::keyClicks(pane_, QStringLiteral("ab"));
    QTest::keyClick(pane_, Qt::Key_Tab);
    QTest::keyClicks(pane_, QStringLiteral("{cd"));
    // The letters arrive as capitals. Tab and "{" are dropped one by one, without blocking the
    // "cd" typed after them.
    EXPECT_EQ(PaneText(), "ABCD");
    EXPECT_EQ(QApplication::focusWidget(), pane_);
}

// Tab stays in a pane as text; Ctrl+Tab takes the keyboard on to another control, and
// Ctrl+Shift+Tab to the one before, from either pane, without typing anything.
TEST_F(KeyboardTest, CtrlTabLeavesEachPane)
{
    StartWithCall("K9XYZ");
    auto* receive = Find<TPaneEdit>("ReceiveMemo");
    for (TPaneEdit* from : {pane_, receive}) {
        const QString before = from->toPlainText();
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_Tab, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                             std::pair{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}}) {
            // Each round starts again in the pane under test, because the key before has moved the
            // focus away.
            from->setFocus();
            Press(key, modifiers);
            // Only that the focus leaves and lands on some widget is checked; which one is left
            // open.
            EXPECT_NE(QApplication::focusWidget(), from) << from->objectName().toStdString() << " " << key;
            EXPECT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(from->toPlainText(), before);
        }
    }
}

TEST_F(KeyboardTest, AltVClearsThePaneAndTheSentPositionThenWaits)
{
    StartWithCall("K9XYZ");
    SetPane(QStringLiteral("RYRY"), 4, 4);
    form_->TransmitPane().SetSentPosition(2);
    // Drops the waits recorded during start-up, so the list compared below holds just those that
    // ALT-V causes.
    delays_.clear();
    Press(Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(PaneText(), "");
    // The position was 2 before the key, so 0 shows that it was reset together with the text.
    EXPECT_EQ(form_->TransmitPane().SentPosition(), 0);
    EXPECT_EQ(delays_, std::vector<int>{kClearTransmitDelayMs});
}

TEST_F(KeyboardTest, AltCTakesTheBoxOrGoesToItWhenEmpty)
{
    StartWithCall("K9XYZ");
    auto* box = Find<QLineEdit>("HisCallEdit");
    // With HisCall empty there is nothing to insert, so the first ALT-C moves the keyboard to the
    // box. The keys that follow are typed there.
    Press(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(PaneText(), "");
    EXPECT_EQ(QApplication::focusWidget(), box);

    // Typed letters become capitals; Enter goes back to the pane and enters nothing.
    QTest::keyClicks(box, QStringLiteral("w1aw/p"));
    EXPECT_EQ(box->text(), QStringLiteral("W1AW/P"));
    Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), pane_);
    EXPECT_EQ(PaneText(), "");
    Press(Qt::Key_C, Qt::AltModifier);
    // With the box filled, the same key inserts its text as it stands, without the trailing blank
    // that ALT-I adds.
    EXPECT_EQ(PaneText(), "W1AW/P");
}

TEST_F(KeyboardTest, AltPTwiceGivesThePrintShiftBack)
{
    StartWithCall("K9XYZ");
    // The starting value is read instead of assumed; the test needs only that one press changes it
    // and a second brings it back.
    const std::string first = form_->Settings().PrintShift;
    Press(Qt::Key_P, Qt::AltModifier);
    EXPECT_NE(form_->Settings().PrintShift, first);
    Press(Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(form_->Settings().PrintShift, first);
}

TEST_F(KeyboardTest, CallsignButtonsReplaceTheSelection)
{
    StartWithCall("K9XYZ");
    auto* hisDeMy = Find<QPushButton>("HisDeMyButton");
    auto* deMy = Find<QPushButton>("DeMyButton");
    ASSERT_TRUE(hisDeMy->isEnabled());
    ASSERT_TRUE(deMy->isEnabled());

    // Positions 3 to 6 select "xxx". The replacement "W1AW DE K9XYZ" has 13 characters, so the
    // caret ends behind it at 3 + 13 = 16.
    SetPane(QStringLiteral("CQ xxx K"), 3, 6);
    Find<QLineEdit>("HisCallEdit")->setText(QStringLiteral("W1AW"));
    hisDeMy->click();
    EXPECT_EQ(PaneText(), "CQ W1AW DE K9XYZ K");
    EXPECT_EQ(pane_->textCursor().position(), 16);

    SetPane(QString(), 0, 0);
    Find<QLineEdit>("HisCallEdit")->clear();
    hisDeMy->click();
    // With no other call the blank before DE remains. The next button then inserts at the caret
    // and adds no separator, hence "K9XYZDE".
    EXPECT_EQ(PaneText(), " DE K9XYZ");
    deMy->click();
    EXPECT_EQ(PaneText(), " DE K9XYZDE K9XYZ");
}

TEST_F(KeyboardTest, MyCallAsksAndTakesTheCallInCapitalsButSavesItOnlyAtExit)
{
    StartWithCall("K9XYZ");
    // The cases build on each other: the empty and the cancelled answer must keep the DL1ABC that
    // the first case entered.
    const struct {
        const char* Name;
        std::optional<QString> Answer;
        const char* Expected;
    } cases[] = {
        {"new call", QStringLiteral("dl1abc"), "DL1ABC"},
        {"empty answer", QString(), "DL1ABC"},
        {"cancelled", std::nullopt, "DL1ABC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        platform_.InputBoxes.clear();
        platform_.Inputs.push_back(c.Answer);
        Press(Qt::Key_M, Qt::ControlModifier);
        ASSERT_EQ(platform_.InputBoxes.size(), 1u);
        EXPECT_EQ(platform_.InputBoxes[0].Caption, QStringLiteral("ZORVEK-WIN"));
        EXPECT_EQ(platform_.InputBoxes[0].Prompt, QStringLiteral("Enter new callsign"));
        EXPECT_EQ(form_->Settings().MyCall, c.Expected);
        EXPECT_EQ(form_->windowTitle(), QStringLiteral("ZORVEK-Win - ") + QString::fromLatin1(c.Expected));
    }
    // The menu item asks the same box.
    QAction* item = Find("Settings1");
    ASSERT_TRUE(item->isEnabled());
    platform_.Inputs.push_back(QStringLiteral("k9xyz"));
    item->trigger();
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("ZORVEK-Win - K9XYZ"));

    EXPECT_EQ(GetStringFromIniFile(ini_.toStdString(), kSectionSettings, "MyCall", ""), "K9XYZ");
    // The menu item has just set the call back to the one in the file, so a match there could not
    // show whether it was written. A different call makes the next check tell the two apart.
    platform_.Inputs.push_back(QStringLiteral("w1aw"));
    item->trigger();
    EXPECT_EQ(GetStringFromIniFile(ini_.toStdString(), kSectionSettings, "MyCall", ""), "K9XYZ") << "written before exit";
    form_->SaveSettings();
    EXPECT_EQ(GetStringFromIniFile(ini_.toStdString(), kSectionSettings, "MyCall", ""), "W1AW");
}

TEST_F(KeyboardTest, ACancelledBoxStillStoresTheCallInCapitals)
{
    // The ini holds the call in small letters. Cancelling gives no new call, yet the stored one is
    // turned into capitals all the same.
    StartWithCall("k9xyz");
    platform_.Inputs.push_back(std::nullopt);
    Press(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(form_->Settings().MyCall, "K9XYZ");
}

} // namespace
} // namespace zorvek
