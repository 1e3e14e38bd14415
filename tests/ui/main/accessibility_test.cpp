// What an assistive tool (a screen reader, any AT-SPI client) reaches through Qt's
// accessibility interface: the same commands as the mouse, and named controls.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>

#include <set>

#include "shell/startup.h"
#include "ui/dialogs/aboutform.h"
#include "ui/dialogs/asciioptform.h"
#include "ui/dialogs/audioform.h"
#include "ui/dialogs/fontform.h"
#include "ui/dialogs/sendfiledlg.h"
#include "ui/dialogs/textviewer.h"
#include "ui/hereis/hereistoolbar.h"

#include "link/portmap.h"
#include "ui/log/qsologger.h"
#include "ui/log/logwindow.h"
#include "support/forwardingdriver.h"
#include "support/mainformfixture.h"
#include "support/scripteddriver.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

class AccessibleWindow : public MainFormTest {
protected:
    // A port whose CTS stays as it is, so the status text depends on the commands alone.
    testkit::ScriptedDriver driver_;
    AccessibleWindow()
    {
        seams_.MakeDriver = [this](const PortDevices&) { return std::make_unique<testkit::ForwardingDriver>(driver_); };
    }
    ~AccessibleWindow() override { form_.reset(); }

    // Everything a latching button's handler keeps in step: the buttons, every menu check
    // mark, the status texts that do not tell the time, and the settings they follow.
    std::string State()
    {
        form_->StatusPanel().RefreshStatus();
        QStringList s;
        for (TSpeedButton* b : form_->findChildren<TSpeedButton*>())
            s << b->objectName() + QLatin1Char('=') + b->text() + (b->Down() ? QStringLiteral(" down") : QString());
        for (QAction* a : form_->findChildren<QAction*>())
            if (a->isCheckable() && !a->objectName().isEmpty())
                s << a->objectName() + (a->isChecked() ? QStringLiteral(" checked") : QString());
        for (const char* panel : {"StatusPanel0", "StatusPanel1"}) s << Find<QLabel>(panel)->text();
        const TerminalSettings& t = form_->Settings();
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
        const char* Object;
        QString Name;
    };
    for (const Case& c : {Case{"ReceiveMemo", QStringLiteral("Receive pane")},
                          Case{"TransmitMemo", QStringLiteral("Transmit pane")},
                          Case{"HisCallEdit", QStringLiteral("HISCALL")},
                          Case{"TXCONTSpeedButton", QStringLiteral("CONT")}}) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(Find<QWidget>(c.Object));
        ASSERT_NE(control, nullptr) << c.Object;
        EXPECT_EQ(control->text(QAccessible::Name), c.Name) << c.Object;
    }
}

// The controls that keep the keyboard in the transmit pane and are worked by keys of their
// own instead: the tool bar's buttons (their ALT keys and the menus), the Here-Is bar, which
// never takes the focus from the main window (F1..F10, ALT-X), and the rate arrows (ALT-F2).
const std::set<QString> kWorkedByKeys = {
    QStringLiteral("TXDisableSpeedButton"), QStringLiteral("TXCONTSpeedButton"), QStringLiteral("TXModeSpeedButton"),
    QStringLiteral("CodeSpeedButton"), QStringLiteral("RateSpeedButton"), QStringLiteral("USOSSpeedButton"),
    QStringLiteral("SyncSpeedButton"), QStringLiteral("RateUpDownUp"), QStringLiteral("RateUpDownDown"),
    QStringLiteral("SpeedButton1"), QStringLiteral("SpeedButton2"), QStringLiteral("SpeedButton3"),
    QStringLiteral("SpeedButton4"), QStringLiteral("SpeedButton5"), QStringLiteral("SpeedButton6"),
    QStringLiteral("SpeedButton7"), QStringLiteral("SpeedButton8"), QStringLiteral("SpeedButton9"),
    QStringLiteral("SpeedButton10"), QStringLiteral("Button1@HereIsToolBar"),
    // LOG: CTRL-L and File > Log QSO.
    QStringLiteral("LogQsoSpeedButton"),
    // The viewers' print button: File > Print... in their menu.
    QStringLiteral("PrintButton")};

bool Interactive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Link:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ProgressBar:
    case QAccessible::PageTab:
        return true;
    default:
        return false;
    }
}

// Every interactive control under `root` that has no name, or that neither takes the focus
// nor is worked by keys of its own: one line each.
void CollectUnreachable(QAccessibleInterface* node, const QString& window, QStringList& faults, int depth = 0)
{
    if (!node || depth > 40) return;
    if (Interactive(node->role()) && !node->state().invisible) {
        QObject* object = node->object();
        QString id = object ? object->objectName() : QStringLiteral("?");
        if (object && object->objectName() == QLatin1String("Button1") && object->parent() &&
            object->parent()->parent() && object->parent()->parent()->parent() &&
            object->parent()->parent()->parent()->objectName() == QLatin1String("HereIsToolBar"))
            id += QStringLiteral("@HereIsToolBar");
        const QString where = window + QLatin1Char('/') + id + QStringLiteral(" (role ") +
                              QString::number(node->role()) + QLatin1Char(')');
        if (node->text(QAccessible::Name).trimmed().isEmpty()) faults << where + QStringLiteral(": no name");
        const bool display = node->role() == QAccessible::ProgressBar;
        if (!display && !node->state().focusable && !kWorkedByKeys.count(id))
            faults << where + QStringLiteral(": no focus path");
    }
    for (int i = 0; i < node->childCount(); ++i) CollectUnreachable(node->child(i), window, faults, depth + 1);
}

// The bar's "I" dividers are heard as separators; every other entry is a named menu item.
TEST_F(MainFormTest, TheMenuBarsDividersAreSeparatorsToAssistiveTools)
{
    Start();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form_->menuBar());
    ASSERT_NE(bar, nullptr);
    QStringList heard;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* item = bar->child(i);
        ASSERT_NE(item, nullptr);
        heard << (item->role() == QAccessible::Separator ? QStringLiteral("|")
                                                         : item->text(QAccessible::Name));
    }
    EXPECT_EQ(heard.join(QLatin1Char(',')),
              QStringLiteral("File,Edit,Options,Configure,View,|,Clear RX (ALT-U),Clear TX  (ALT-V),|,Help"));
    QAccessibleInterface* divider = QAccessible::queryAccessibleInterface(Find<QAction>("I1"));
    ASSERT_NE(divider, nullptr);
    EXPECT_TRUE(divider->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(divider->parent(), bar);
    EXPECT_EQ(Find<QAction>("I1")->text(), QStringLiteral("I")) << "the caption drawn stays";
}

TEST_F(MainFormTest, EveryInteractiveControlOfEveryWindowHasANameAndAFocusPath)
{
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    WriteIni("");
    for (const char* name : {"features.dat", "hotkeys.dat"}) {
        QFile f(dir_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("text\r\n");
    }
    TWindows w = CreateWindows(platform_, ini_);
    QDir::setCurrent(cwd);
    w.MainForm->show();
    const std::vector<std::pair<const char*, QWidget*>> windows = {
        {"main window", w.MainForm.get()}, {"Here-Is bar", w.HereIsToolBar}, {"fonts", w.FontForm},
        {"About", w.AboutForm}, {"sending", w.SendFileDlg}, {"features", w.FeaturesForm.get()},
        {"ASCII options", w.ASCIIOptForm}, {"hotkeys", w.HelpForm.get()}, {"audio settings", w.AudioForm},
        {"QSO log", w.MainForm->QsoLogger().LogWindow()}};
    QStringList faults;
    for (const auto& [name, window] : windows) {
        ASSERT_NE(window, nullptr) << name;
        window->show();
        QApplication::processEvents();
        CollectUnreachable(QAccessible::queryAccessibleInterface(window), QString::fromLatin1(name), faults);
        if (window != w.MainForm.get()) window->hide();
    }
    // The "»" button a tool bar shows when its window is too narrow for it (Qt makes it with
    // the tool bar, hidden while everything fits).
    for (QMainWindow* window : {static_cast<QMainWindow*>(w.MainForm.get()), static_cast<QMainWindow*>(w.HelpForm.get())}) {
        auto* more = window->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(more, nullptr) << window->objectName().toStdString();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(more)->text(QAccessible::Name), QStringLiteral("More buttons"))
            << window->objectName().toStdString();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace zorvek
