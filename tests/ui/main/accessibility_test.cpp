// What an assistive tool (a screen reader, any AT-SPI client) reaches through Qt's
// accessibility interface: the same commands as the mouse, and named controls.
#include <QAccessible>
#include <QAccessibleActionInterface>

#include "link/portmap.h"
#include "support/forwardingdriver.h"
#include "support/mainformfixture.h"
#include "support/scripteddriver.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

class AccessibleWindow : public MainFormTest {
protected:
    // A port whose CTS stays as it is, so the status text depends on the commands alone.
    testkit::ScriptedDriver driver;
    AccessibleWindow()
    {
        seams.MakeDriver = [this](const PortDevices&) { return std::make_unique<testkit::ForwardingDriver>(driver); };
    }
    ~AccessibleWindow() override { form.reset(); }

    // Everything a latching button's handler keeps in step: the buttons, every menu check
    // mark, the status texts that do not tell the time, and the settings they follow.
    std::string State()
    {
        form->StatusPanel().RefreshStatus();
        QStringList s;
        for (TSpeedButton* b : form->findChildren<TSpeedButton*>())
            s << b->objectName() + QLatin1Char('=') + b->text() + (b->Down() ? QStringLiteral(" down") : QString());
        for (QAction* a : form->findChildren<QAction*>())
            if (a->isCheckable() && !a->objectName().isEmpty())
                s << a->objectName() + (a->isChecked() ? QStringLiteral(" checked") : QString());
        for (const char* panel : {"StatusPanel0", "StatusPanel1"}) s << Find<QLabel>(panel)->text();
        const TerminalSettings& t = form->Settings();
        s << QString::fromStdString(t.TXMode + '|' + t.Code + '|' + t.USOS + '|' + t.SYNC) +
                 (t.TXEnabled ? QStringLiteral("|TX on") : QStringLiteral("|TX off"));
        return s.join(QLatin1Char('\n')).toStdString();
    }
};

TEST_F(AccessibleWindow, PressAndToggleOfALatchingButtonRunItsHandlerLikeAClick)
{
    // An open port: the code button switches to Baudot only with one.
    WriteIni("[Settings]\r\nCode=ASCII\r\nRate=110\r\n[TX Control]\r\nComPort=1\r\nUSOS=OFF\r\nSYNC=OFF\r\n");
    for (const char* name :
         {"TXDisableSpeedButton", "TXCONTSpeedButton", "CodeSpeedButton", "USOSSpeedButton", "SyncSpeedButton"}) {
        Start();
        Show();
        const std::string before = State();
        Find<TSpeedButton>(name)->click();
        const std::string clicked = State();
        EXPECT_NE(clicked, before) << name << ": the click changes nothing, so the case shows nothing";

        for (const QString& action : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()}) {
            Start();
            Show();
            QAccessibleInterface* button = QAccessible::queryAccessibleInterface(Find<TSpeedButton>(name));
            ASSERT_NE(button, nullptr);
            ASSERT_NE(button->actionInterface(), nullptr);
            EXPECT_TRUE(button->actionInterface()->actionNames().contains(action)) << name;
            button->actionInterface()->doAction(action);
            QCoreApplication::processEvents();
            EXPECT_EQ(State(), clicked) << name << " by " << action.toStdString();
            EXPECT_EQ(bool(button->state().checked), Find<TSpeedButton>(name)->Down()) << name;
        }
    }
}

TEST_F(AccessibleWindow, PanesCallsignBoxAndButtonsHaveNames)
{
    Start();
    struct Case {
        const char* object;
        QString name;
    };
    for (const Case& c : {Case{"ReceiveMemo", QStringLiteral("Receive pane")},
                          Case{"TransmitMemo", QStringLiteral("Transmit pane")},
                          Case{"HisCallEdit", QStringLiteral("HISCALL")},
                          Case{"TXCONTSpeedButton", QStringLiteral("CONT")}}) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(Find<QWidget>(c.object));
        ASSERT_NE(control, nullptr) << c.object;
        EXPECT_EQ(control->text(QAccessible::Name), c.name) << c.object;
    }
}

} // namespace
} // namespace zorvek
