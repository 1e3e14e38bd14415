// Mode operations keep each setting, its tool-bar button and its menu check marks in step.
#include <QToolButton>

#include "settings/moderules.h"
#include "support/mainformfixture.h"
#include "ui/widgets/speedbutton.h"
#include "ui/widgets/updown.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

// Drives each mode setting through its button, its menu item, the rate arrows or a direct call,
// and after a step compares the stored word with the button's caption and latch and with the
// menu's check marks. The routes are mixed within a test, so each has to carry on from the state
// another one left. Unknown words are treated differently by setting: a rate outside the table and
// an echo word other than ON are replaced, while odd USOS and CTS words from the file stay as
// read.
TEST_F(MainFormTest, RateButtonAndArrowsCycleThroughTheTableAtBothEnds)
{
    WriteIni("[Settings]\r\nRate=57600\r\n");
    Start();
    EXPECT_EQ(Find<TUpDown>("RateUpDown")->Position(), 16);
    Find<TSpeedButton>("RateSpeedButton")->click();
    EXPECT_EQ(form_->Settings().Rate, "30");
    EXPECT_EQ(form_->ModeControls().RateNumber(), 30);
    EXPECT_EQ(Find<TSpeedButton>("RateSpeedButton")->text(), QStringLiteral("30"));
    EXPECT_EQ(Find<TUpDown>("RateUpDown")->Position(), 0);

    Find<TUpDown>("RateUpDown")->DownButton()->click();
    EXPECT_EQ(form_->Settings().Rate, "57600");
    EXPECT_EQ(Find<TUpDown>("RateUpDown")->Position(), 16);
    EXPECT_EQ(CheckedRates(), QStringList({"57600"}));
    Find<TUpDown>("RateUpDown")->UpButton()->click();
    EXPECT_EQ(form_->Settings().Rate, "30");
    Find<TUpDown>("RateUpDown")->UpButton()->click();
    EXPECT_EQ(form_->Settings().Rate, "45");
    EXPECT_EQ(Find<TSpeedButton>("RateSpeedButton")->text(), QStringLiteral("45"));
}

TEST_F(MainFormTest, ARateItemMovesTheArrowsAndTheOneCheckMark)
{
    // CheckedRates returns the captions of the checked items, so comparing with a list of one also
    // proves that no second item is checked.
    Start();
    EXPECT_EQ(CheckedRates(), QStringList({"45"}));
    Find("Rate1200")->trigger();
    EXPECT_EQ(form_->Settings().Rate, "1200");
    // Positions count from zero through the rate table: 30 is 0, 45 is 1, and so on to 1200 at 10
    // and 19200 at 14.
    EXPECT_EQ(Find<TUpDown>("RateUpDown")->Position(), 10);
    EXPECT_EQ(Find<TSpeedButton>("RateSpeedButton")->text(), QStringLiteral("1200"));
    EXPECT_EQ(CheckedRates(), QStringList({"1200"}));
    Find("N192001")->trigger();
    EXPECT_EQ(CheckedRates(), QStringList({"19200"}));
    EXPECT_EQ(Find<TUpDown>("RateUpDown")->Position(), 14);
    // The arrows go on from where the item put them.
    Find<TUpDown>("RateUpDown")->UpButton()->click();
    EXPECT_EQ(form_->Settings().Rate, "38400");
}

TEST_F(MainFormTest, ARateOutsideTheTableBecomes45AndLeavesTheArrows)
{
    Start();
    // Puts the arrows at 300, away from 45, so that the check on their position below can tell
    // staying from moving.
    Find("Rate300")->trigger();
    // 46 is replaced in the setting, the number, the button and the check mark, but not in the
    // arrows: these move to the place of a rate found in the table, and 46 has none.
    form_->ModeControls().ApplyRate("46");
    EXPECT_EQ(form_->Settings().Rate, "45");
    EXPECT_EQ(form_->ModeControls().RateNumber(), 45);
    EXPECT_EQ(Find<TSpeedButton>("RateSpeedButton")->text(), QStringLiteral("45"));
    EXPECT_EQ(Find<TUpDown>("RateUpDown")->Position(), 8);  // still at 300
    EXPECT_EQ(CheckedRates(), QStringList({"45"}));
}

TEST_F(MainFormTest, TransmitModesCarryOneCheckMarkAndTheButtonSteps)
{
    Start();
    // A lambda, so that the check marks are read afresh at each use. It yields object names, and a
    // list of one proves that the other two are unchecked.
    auto modes = [&] { return Checked({Find("CharMenu"), Find("WordMenu"), Find("LineMenu")}); };
    EXPECT_EQ(modes(), QStringList({"CharMenu"}));
    Find("WordMenu")->trigger();
    EXPECT_EQ(form_->Settings().Mode, "WORD");
    EXPECT_EQ(modes(), QStringList({"WordMenu"}));
    EXPECT_EQ(Find<TSpeedButton>("TXModeSpeedButton")->text(), QStringLiteral("WORD"));
    Find("LineMenu")->trigger();
    EXPECT_EQ(modes(), QStringList({"LineMenu"}));
    // A click on a checked item leaves it checked.
    Find("LineMenu")->trigger();
    EXPECT_EQ(modes(), QStringList({"LineMenu"}));

    // Starts from LINE, where the menu left it, so the first click already tests the wrap from the
    // last mode to the first.
    const char* steps[] = {"CHAR", "WORD", "LINE", "CHAR"};
    for (const char* mode : steps) {
        Find<TSpeedButton>("TXModeSpeedButton")->click();
        EXPECT_EQ(form_->Settings().Mode, mode);
        EXPECT_EQ(modes().size(), 1);
    }
    // The comparison is case-sensitive: taken as LINE, the word would have moved the mode away
    // from the CHAR that the last step set.
    form_->ModeControls().ApplyMode("line");
    EXPECT_EQ(form_->Settings().Mode, "CHAR");
    EXPECT_EQ(modes(), QStringList({"CharMenu"}));
}

TEST_F(MainFormTest, EchoIsOnOnlyForOnInCapitals)
{
    Start();
    // The setting itself becomes OFF and does not keep the word "on", so what is stored and what
    // is shown agree.
    form_->ModeControls().ApplyEcho("on");
    EXPECT_EQ(form_->Settings().ECHO, "OFF");
    EXPECT_FALSE(Find("EchoMenu")->isChecked());
    Find("EchoMenu")->trigger();
    EXPECT_EQ(form_->Settings().ECHO, "ON");
    EXPECT_TRUE(Find("EchoMenu")->isChecked());
    Find("EchoMenu")->trigger();
    EXPECT_EQ(form_->Settings().ECHO, "OFF");
    EXPECT_FALSE(Find("EchoMenu")->isChecked());
}

TEST_F(MainFormTest, UsosAndSyncShowTheirStateOnButtonAndMenuWithoutRewritingTheWord)
{
    // One word that is neither ON nor OFF and one plain ON, so that the loop below starts once
    // from the off state and once from the on state.
    WriteIni("[TX Control]\r\nUSOS=yes\r\nSYNC=ON\r\n");
    Start();
    EXPECT_EQ(form_->Settings().USOS, "yes");  // kept as read, shown as off
    EXPECT_EQ(Find<TSpeedButton>("USOSSpeedButton")->text(), QStringLiteral("OFF"));
    EXPECT_FALSE(Find<TSpeedButton>("USOSSpeedButton")->Down());
    EXPECT_EQ(Find<TSpeedButton>("SyncSpeedButton")->text(), QStringLiteral("ON"));
    EXPECT_TRUE(Find<TSpeedButton>("SyncSpeedButton")->Down());
    EXPECT_TRUE(Find("SyncMenu")->isChecked());

    // Value points into the live settings, so reading through it after each click gives the new
    // word without another lookup.
    struct Switch { TSpeedButton* Button; QAction* Menu; const std::string* Value; };
    for (const Switch& s : {Switch{Find<TSpeedButton>("USOSSpeedButton"), Find("USOSMenu"), &form_->Settings().USOS},
                            Switch{Find<TSpeedButton>("SyncSpeedButton"), Find("SyncMenu"), &form_->Settings().SYNC}}) {
        // USOS holds "yes", which counts as off: the click makes it ON and the menu then makes it
        // OFF, so the odd word is gone after the first switch. SYNC runs the other way, from ON to
        // OFF and back to ON.
        const bool wasOn = *s.Value == "ON";
        s.Button->click();
        EXPECT_EQ(*s.Value, wasOn ? "OFF" : "ON");
        EXPECT_EQ(s.Button->Down(), !wasOn);
        EXPECT_EQ(s.Menu->isChecked(), !wasOn);
        s.Menu->trigger();
        EXPECT_EQ(*s.Value, wasOn ? "ON" : "OFF");
        EXPECT_EQ(s.Button->text(), wasOn ? QStringLiteral("ON") : QStringLiteral("OFF"));
        EXPECT_EQ(s.Button->Down(), wasOn);
        EXPECT_EQ(s.Menu->isChecked(), wasOn);
    }
}

TEST_F(MainFormTest, KeyingAndTransmitEnableSwitchTheirSettingsAndDisplays)
{
    Start();
    EXPECT_EQ(Find<TSpeedButton>("TXCONTSpeedButton")->text(), QStringLiteral("CONT"));
    // Down stands for ASR and up for CONT, and the caption names the mode in force. The menu item
    // below then undoes what the button did, which shows that both work on the same setting.
    Find<TSpeedButton>("TXCONTSpeedButton")->click();
    EXPECT_EQ(form_->Settings().TXMode, "ASR");
    EXPECT_EQ(Find<TSpeedButton>("TXCONTSpeedButton")->text(), QStringLiteral("ASR"));
    EXPECT_TRUE(Find<TSpeedButton>("TXCONTSpeedButton")->Down());
    EXPECT_TRUE(Find("ASRMenu")->isChecked());
    Find("ASRMenu")->trigger();
    EXPECT_EQ(form_->Settings().TXMode, "CONT");
    EXPECT_FALSE(Find<TSpeedButton>("TXCONTSpeedButton")->Down());
    EXPECT_FALSE(Find("ASRMenu")->isChecked());

    // Despite the button's name, down means that transmitting is enabled. This setting is a bool,
    // unlike the ON and OFF words of the other switches.
    Find<TSpeedButton>("TXDisableSpeedButton")->click();
    EXPECT_TRUE(form_->Settings().TXEnabled);
    EXPECT_EQ(Find<TSpeedButton>("TXDisableSpeedButton")->text(), QStringLiteral("TX EN"));
    EXPECT_TRUE(Find<TSpeedButton>("TXDisableSpeedButton")->Down());
    EXPECT_TRUE(Find("TXENMenu")->isChecked());
    Find("TXENMenu")->trigger();
    EXPECT_FALSE(form_->Settings().TXEnabled);
    EXPECT_EQ(Find<TSpeedButton>("TXDisableSpeedButton")->text(), QStringLiteral("TX DIS"));
    EXPECT_FALSE(Find<TSpeedButton>("TXDisableSpeedButton")->Down());
}

TEST_F(MainFormTest, CtsModeChecksItsItemAndIgnoresOtherWords)
{
    WriteIni("[TX Control]\r\nCTS=sometimes\r\n");
    Start();
    EXPECT_EQ(form_->Settings().CTS, "sometimes");
    // A word that is neither ACTIVE nor IGNORE checks neither item, so an empty list is a valid
    // state of this menu.
    EXPECT_TRUE(Checked({Find("Active1"), Find("Ignore1")}).isEmpty());
    Find("Ignore1")->trigger();
    EXPECT_EQ(form_->Settings().CTS, "IGNORE");
    EXPECT_EQ(Checked({Find("Active1"), Find("Ignore1")}), QStringList({"Ignore1"}));
    // Lower case is not recognised, and the call leaves the setting at IGNORE. ApplyEcho differs:
    // there an unrecognised word is stored as OFF.
    form_->ModeControls().ApplyCTSMode("active");
    EXPECT_EQ(form_->Settings().CTS, "IGNORE");
    Find("Active1")->trigger();
    EXPECT_EQ(Checked({Find("Active1"), Find("Ignore1")}), QStringList({"Active1"}));
}

TEST_F(MainFormTest, BaudotWithoutAPortEndsAsAsciiWithTheCodeButtonDown)
{
    // With ComPort 0 there is no open port for Baudot to run on, so the code falls back to ASCII
    // during start-up.
    WriteIni("[TX Control]\r\nComPort=0\r\n[Settings]\r\nCode=BAUDOT\r\n");
    Start();
    EXPECT_EQ(form_->Settings().Code, "ASCII");
    EXPECT_EQ(Find<TSpeedButton>("CodeSpeedButton")->text(), QStringLiteral("ASCII"));
    // Down stands for ASCII on this button, so the latch must agree with the fallback and not with
    // the BAUDOT asked for in the file.
    EXPECT_TRUE(Find<TSpeedButton>("CodeSpeedButton")->Down());
    EXPECT_EQ(Checked({Find("BaudotMenu"), Find("ASCIIMenu")}), QStringList({"ASCIIMenu"}));
    // Qt changes a checkable action's mark before its handler runs. A refused change must
    // therefore put the marks back, or the menu would show Baudot while the setting says ASCII.
    Find("BaudotMenu")->trigger();
    EXPECT_EQ(form_->Settings().Code, "ASCII");
    EXPECT_TRUE(Find<TSpeedButton>("CodeSpeedButton")->Down());
    EXPECT_EQ(Checked({Find("BaudotMenu"), Find("ASCIIMenu")}), QStringList({"ASCIIMenu"}));
    // The same holds for the latching button: the click alone would release it, so the refusal has
    // to press it down again.
    Find<TSpeedButton>("CodeSpeedButton")->click();
    EXPECT_EQ(form_->Settings().Code, "ASCII");
    EXPECT_TRUE(Find<TSpeedButton>("CodeSpeedButton")->Down());
}

} // namespace
} // namespace zorvek
