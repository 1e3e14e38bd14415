// The ASCII options dialog on a main window over the scripted driver: OK programs the
// open port at once only in ASCII, the close box changes nothing, and values are only
// picked from the lists.
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>

#include <functional>

#include "link/portmap.h"
#include "support/forwardingdriver.h"
#include "support/mainformfixture.h"
#include "support/scripteddriver.h"
#include "ui/dialogs/asciioptform.h"

namespace zorvek {
namespace {

// Opens the main window on a port whose driver the test holds, so what the dialog does can be read
// in two places: the window's settings through Stored() and the line settings that reached
// driver_. StartIn has to come first, as it writes the ini file, starts the window and installs
// the dialog. WhileOpen then runs a test's steps inside the modal dialog and returns once it is
// closed, after which the results are checked.
class AsciiOptFormTest : public testkit::MainFormTest {
protected:
    testkit::ScriptedDriver driver_;
    TASCIIOptForm* dialog_ = nullptr;

    AsciiOptFormTest()
    {
        // The window owns the driver it is given, so it gets a forwarding wrapper while driver_
        // stays with the fixture to be inspected.
        seams_.MakeDriver = [this](const PortDevices&) { return std::make_unique<testkit::ForwardingDriver>(driver_); };
    }
    // The window goes first: driver_ is a member of this class and would otherwise be destroyed
    // before the inherited form_, whose open port still forwards to it.
    ~AsciiOptFormTest() override { form_.reset(); }

    void StartIn(const char* code)
    {
        WriteIni(QByteArray("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=") + code + "\r\nRate=110\r\n");
        Start();
        dialog_ = new TASCIIOptForm(form_.get());
        form_->SetDialogs(nullptr, nullptr, dialog_);
        ASSERT_TRUE(driver_.IsOpen());
    }
    void WhileOpen(const std::function<void()>& act)
    {
        bool ran = false;
        // Queued before the menu item, whose trigger() returns only when the dialog closes. That
        // is also why capturing the locals by reference works. A dialog that act leaves open is
        // rejected, so a failed step cannot hang the test.
        QTimer::singleShot(0, dialog_, [&] {
            ran = true;
            act();
            if (dialog_->isVisible()) dialog_->reject();
        });
        Find("ASCII1")->trigger();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(dialog_->isVisible());
    }
    // All three values differ from the 8, NONE, 1 that StartIn's ini file leads to, so a value
    // that was not handed over shows up.
    void PickSevenEvenTwoAndOk()
    {
        WhileOpen([&] {
            dialog_->DataBits->setCurrentText(QStringLiteral("7"));
            dialog_->Parity->setCurrentText(QStringLiteral("EVEN"));
            dialog_->StopBits->setCurrentText(QStringLiteral("2"));
            dialog_->OKBtn->click();
        });
    }
    AsciiOptions Stored() const { return AsciiOptionsFrom(form_->Settings()); }
};

TEST_F(AsciiOptFormTest, OkInAsciiProgramsTheOpenPortAtOnce)
{
    StartIn("ASCII");
    PickSevenEvenTwoAndOk();
    EXPECT_EQ(Stored(), (AsciiOptions{"7", "EVEN", "2"}));
    const LineSettings line = driver_.Current();
    EXPECT_EQ(line.ByteSize, 7);
    EXPECT_EQ(line.Parity, LineParity::Even);
    EXPECT_EQ(line.StopBits, LineStopBits::Two);
    EXPECT_TRUE(platform_.Messages.empty()) << platform_.messageTexts().join('|').toStdString();
}

TEST_F(AsciiOptFormTest, OkInBaudotStoresOnlyAndSwitchingToAsciiAppliesThem)
{
    StartIn("BAUDOT");
    // Taken as a whole before OK, so a change to any compared line setting is noticed, not just
    // the three the dialog offers.
    const LineSettings baudot = driver_.Current();
    PickSevenEvenTwoAndOk();
    EXPECT_EQ(Stored(), (AsciiOptions{"7", "EVEN", "2"}));
    EXPECT_EQ(driver_.Current(), baudot);

    Find("ASCIIMenu")->trigger();
    const LineSettings line = driver_.Current();
    EXPECT_EQ(line.ByteSize, 7);
    EXPECT_EQ(line.Parity, LineParity::Even);
    EXPECT_EQ(line.StopBits, LineStopBits::Two);
}

TEST_F(AsciiOptFormTest, TheCloseBoxChangesNothing)
{
    StartIn("ASCII");
    const LineSettings before = driver_.Current();
    WhileOpen([&] {
        dialog_->DataBits->setCurrentText(QStringLiteral("7"));
        dialog_->Parity->setCurrentText(QStringLiteral("ODD"));
        dialog_->close();
    });
    // StartIn writes no data bits, parity or stop bits, so these are the defaults.
    EXPECT_EQ(Stored(), (AsciiOptions{"8", "NONE", "1"}));
    EXPECT_EQ(driver_.Current(), before);
}

TEST_F(AsciiOptFormTest, TypedCharactersAreThrownAwaySoOnlyListedValuesCanBeChosen)
{
    StartIn("ASCII");
    WhileOpen([&] {
        // "9" is not an expected choice, but "7" is a listed one: even a valid value must not be
        // picked by typing. The box stays at "8" after both.
        for (const char* typed : {"9", "7"}) {
            QKeyEvent key(QEvent::KeyPress, typed[0] == '9' ? Qt::Key_9 : Qt::Key_7, Qt::NoModifier,
                          QString::fromLatin1(typed));
            QCoreApplication::sendEvent(dialog_->DataBits, &key);
            EXPECT_EQ(dialog_->DataBits->currentText(), QStringLiteral("8")) << typed;
        }
        dialog_->OKBtn->click();
    });
    EXPECT_EQ(Stored().DataBits, "8");
    EXPECT_EQ(driver_.Current().ByteSize, 8);
}

TEST_F(AsciiOptFormTest, AParityWordOutsideTheListIsKeptAndLeavesThePortParityAlone)
{
    // "Even" differs from the listed "EVEN" only in case, which is enough to match no entry. The
    // ini file is written here because StartIn has no place for a parity line.
    WriteIni("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=ASCII\r\nRate=110\r\nASCIIParity=Even\r\n");
    Start();
    dialog_ = new TASCIIOptForm(form_.get());
    form_->SetDialogs(nullptr, nullptr, dialog_);
    const LineParity before = driver_.Current().Parity;
    WhileOpen([&] {
        // No entry is selected, so OK has no listed parity to store: "Even" stays in the settings
        // while the stop bits still change to 2.
        EXPECT_EQ(dialog_->Parity->currentIndex(), -1);
        dialog_->StopBits->setCurrentText(QStringLiteral("2"));
        dialog_->OKBtn->click();
    });
    EXPECT_EQ(Stored(), (AsciiOptions{"8", "Even", "2"}));
    EXPECT_EQ(driver_.Current().Parity, before);
    EXPECT_EQ(driver_.Current().StopBits, LineStopBits::Two);
}

} // namespace
} // namespace zorvek
