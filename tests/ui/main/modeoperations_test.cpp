// Mode operations keep each setting, its tool-bar button and its menu check marks in step.
#include <QToolButton>

#include "settings/moderules.h"
#include "support/mainformfixture.h"
#include "ui/widgets/speedbutton.h"
#include "ui/widgets/updown.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

TEST_F(MainFormTest, RateButtonAndArrowsCycleThroughTheTableAtBothEnds)
{
    WriteIni("[Settings]\r\nRate=57600\r\n");
    Start();
    EXPECT_EQ(form->RateUpDown->Position(), 16);
    form->RateSpeedButton->click();
    EXPECT_EQ(form->Settings.Rate, "30");
    EXPECT_EQ(form->RateNumber, 30);
    EXPECT_EQ(form->RateSpeedButton->text(), QStringLiteral("30"));
    EXPECT_EQ(form->RateUpDown->Position(), 0);

    form->RateUpDown->DownButton()->click();
    EXPECT_EQ(form->Settings.Rate, "57600");
    EXPECT_EQ(form->RateUpDown->Position(), 16);
    EXPECT_EQ(CheckedRates(), QStringList({"57600"}));
    form->RateUpDown->UpButton()->click();
    EXPECT_EQ(form->Settings.Rate, "30");
    form->RateUpDown->UpButton()->click();
    EXPECT_EQ(form->Settings.Rate, "45");
    EXPECT_EQ(form->RateSpeedButton->text(), QStringLiteral("45"));
}

TEST_F(MainFormTest, ARateItemMovesTheArrowsAndTheOneCheckMark)
{
    Start();
    EXPECT_EQ(CheckedRates(), QStringList({"45"}));
    Find("Rate1200")->trigger();
    EXPECT_EQ(form->Settings.Rate, "1200");
    EXPECT_EQ(form->RateUpDown->Position(), 10);
    EXPECT_EQ(form->RateSpeedButton->text(), QStringLiteral("1200"));
    EXPECT_EQ(CheckedRates(), QStringList({"1200"}));
    Find("N192001")->trigger();
    EXPECT_EQ(CheckedRates(), QStringList({"19200"}));
    EXPECT_EQ(form->RateUpDown->Position(), 14);
    // The arrows go on from where the item put them.
    form->RateUpDown->UpButton()->click();
    EXPECT_EQ(form->Settings.Rate, "38400");
}

TEST_F(MainFormTest, ARateOutsideTheTableBecomes45AndLeavesTheArrows)
{
    Start();
    Find("Rate300")->trigger();
    form->ApplyRate("46");
    EXPECT_EQ(form->Settings.Rate, "45");
    EXPECT_EQ(form->RateNumber, 45);
    EXPECT_EQ(form->RateSpeedButton->text(), QStringLiteral("45"));
    EXPECT_EQ(form->RateUpDown->Position(), 8);  // still at 300
    EXPECT_EQ(CheckedRates(), QStringList({"45"}));
}

TEST_F(MainFormTest, TransmitModesCarryOneCheckMarkAndTheButtonSteps)
{
    Start();
    auto modes = [&] { return Checked({form->CharMenu, form->WordMenu, form->LineMenu}); };
    EXPECT_EQ(modes(), QStringList({"CharMenu"}));
    form->WordMenu->trigger();
    EXPECT_EQ(form->Settings.Mode, "WORD");
    EXPECT_EQ(modes(), QStringList({"WordMenu"}));
    EXPECT_EQ(form->TXModeSpeedButton->text(), QStringLiteral("WORD"));
    form->LineMenu->trigger();
    EXPECT_EQ(modes(), QStringList({"LineMenu"}));
    // A click on a checked item leaves it checked.
    form->LineMenu->trigger();
    EXPECT_EQ(modes(), QStringList({"LineMenu"}));

    const char* steps[] = {"CHAR", "WORD", "LINE", "CHAR"};
    for (const char* mode : steps) {
        form->TXModeSpeedButton->click();
        EXPECT_EQ(form->Settings.Mode, mode);
        EXPECT_EQ(modes().size(), 1);
    }
    form->ApplyMode("line");
    EXPECT_EQ(form->Settings.Mode, "CHAR");
    EXPECT_EQ(modes(), QStringList({"CharMenu"}));
}

TEST_F(MainFormTest, EchoIsOnOnlyForOnInCapitals)
{
    Start();
    form->ApplyEcho("on");
    EXPECT_EQ(form->Settings.ECHO, "OFF");
    EXPECT_FALSE(form->EchoMenu->isChecked());
    form->EchoMenu->trigger();
    EXPECT_EQ(form->Settings.ECHO, "ON");
    EXPECT_TRUE(form->EchoMenu->isChecked());
    form->EchoMenu->trigger();
    EXPECT_EQ(form->Settings.ECHO, "OFF");
    EXPECT_FALSE(form->EchoMenu->isChecked());
}

TEST_F(MainFormTest, UsosAndSyncShowTheirStateOnButtonAndMenuWithoutRewritingTheWord)
{
    WriteIni("[TX Control]\r\nUSOS=yes\r\nSYNC=ON\r\n");
    Start();
    EXPECT_EQ(form->Settings.USOS, "yes");  // kept as read, shown as off
    EXPECT_EQ(form->USOSSpeedButton->text(), QStringLiteral("OFF"));
    EXPECT_FALSE(form->USOSSpeedButton->Down());
    EXPECT_EQ(form->SyncSpeedButton->text(), QStringLiteral("ON"));
    EXPECT_TRUE(form->SyncSpeedButton->Down());
    EXPECT_TRUE(form->SyncMenu->isChecked());

    struct Switch { TSpeedButton* button; QAction* menu; std::string* value; };
    for (const Switch& s : {Switch{form->USOSSpeedButton, form->USOSMenu, &form->Settings.USOS},
                            Switch{form->SyncSpeedButton, form->SyncMenu, &form->Settings.SYNC}}) {
        const bool wasOn = *s.value == "ON";
        s.button->click();
        EXPECT_EQ(*s.value, wasOn ? "OFF" : "ON");
        EXPECT_EQ(s.button->Down(), !wasOn);
        EXPECT_EQ(s.menu->isChecked(), !wasOn);
        s.menu->trigger();
        EXPECT_EQ(*s.value, wasOn ? "ON" : "OFF");
        EXPECT_EQ(s.button->text(), wasOn ? QStringLiteral("ON") : QStringLiteral("OFF"));
        EXPECT_EQ(s.button->Down(), wasOn);
        EXPECT_EQ(s.menu->isChecked(), wasOn);
    }
}

TEST_F(MainFormTest, KeyingAndTransmitEnableSwitchTheirSettingsAndDisplays)
{
    Start();
    EXPECT_EQ(form->TXCONTSpeedButton->text(), QStringLiteral("CONT"));
    form->TXCONTSpeedButton->click();
    EXPECT_EQ(form->Settings.TXMode, "ASR");
    EXPECT_EQ(form->TXCONTSpeedButton->text(), QStringLiteral("ASR"));
    EXPECT_TRUE(form->TXCONTSpeedButton->Down());
    EXPECT_TRUE(form->ASRMenu->isChecked());
    form->ASRMenu->trigger();
    EXPECT_EQ(form->Settings.TXMode, "CONT");
    EXPECT_FALSE(form->TXCONTSpeedButton->Down());
    EXPECT_FALSE(form->ASRMenu->isChecked());

    form->TXDisableSpeedButton->click();
    EXPECT_TRUE(form->Settings.TXEnabled);
    EXPECT_EQ(form->TXDisableSpeedButton->text(), QStringLiteral("TX EN"));
    EXPECT_TRUE(form->TXDisableSpeedButton->Down());
    EXPECT_TRUE(form->TXENMenu->isChecked());
    form->TXENMenu->trigger();
    EXPECT_FALSE(form->Settings.TXEnabled);
    EXPECT_EQ(form->TXDisableSpeedButton->text(), QStringLiteral("TX DIS"));
    EXPECT_FALSE(form->TXDisableSpeedButton->Down());
}

TEST_F(MainFormTest, CtsModeChecksItsItemAndIgnoresOtherWords)
{
    WriteIni("[TX Control]\r\nCTS=sometimes\r\n");
    Start();
    EXPECT_EQ(form->Settings.CTS, "sometimes");
    EXPECT_TRUE(Checked({form->Active1, form->Ignore1}).isEmpty());
    form->Ignore1->trigger();
    EXPECT_EQ(form->Settings.CTS, "IGNORE");
    EXPECT_EQ(Checked({form->Active1, form->Ignore1}), QStringList({"Ignore1"}));
    form->ApplyCTSMode("active");
    EXPECT_EQ(form->Settings.CTS, "IGNORE");
    form->Active1->trigger();
    EXPECT_EQ(Checked({form->Active1, form->Ignore1}), QStringList({"Active1"}));
}

TEST_F(MainFormTest, BaudotWithoutAPortEndsAsAsciiWithTheCodeButtonDown)
{
    WriteIni("[TX Control]\r\nComPort=0\r\n[Settings]\r\nCode=BAUDOT\r\n");
    Start();
    EXPECT_EQ(form->Settings.Code, "ASCII");
    EXPECT_EQ(form->CodeSpeedButton->text(), QStringLiteral("ASCII"));
    EXPECT_TRUE(form->CodeSpeedButton->Down());
    EXPECT_EQ(Checked({form->BaudotMenu, form->ASCIIMenu}), QStringList({"ASCIIMenu"}));
    form->BaudotMenu->trigger();
    EXPECT_EQ(form->Settings.Code, "ASCII");
    EXPECT_TRUE(form->CodeSpeedButton->Down());
    EXPECT_EQ(Checked({form->BaudotMenu, form->ASCIIMenu}), QStringList({"ASCIIMenu"}));
    form->CodeSpeedButton->click();
    EXPECT_EQ(form->Settings.Code, "ASCII");
    EXPECT_TRUE(form->CodeSpeedButton->Down());
}

} // namespace
} // namespace zorvek
