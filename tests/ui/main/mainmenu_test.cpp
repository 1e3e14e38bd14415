// The menu bar, the context menus and the tool bar as operators know them.
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "ui/widgets/framepanel.h"
#include "support/mainformfixture.h"
#include "ui/widgets/paneedit.h"
#include "ui/widgets/speedbutton.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

// Checks the main window's menus, tool bar and status bar, found by object name: their captions
// and order, which commands are enabled, and how the View commands move a bar, its check mark and
// its setting together. Captions lists the actions of a menu or menu bar in order, with a dash for
// each separator, so that a whole menu compares as one list. The tool bar test alone looks at the
// window before start-up has applied settings; tests of visibility or size also show the window
// first.
QStringList Captions(const QWidget* menu)
{
    QStringList l;
    for (const QAction* a : menu->actions()) l << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return l;
}

TEST_F(MainFormTest, MenusCarryTheirExactCaptionsInOrder)
{
    Start();
    // The runs of spaces belong to the captions, since they line up the key hints, and the
    // comparison is exact. The ampersand marks the mnemonic letter. The bar's "I" entries are
    // ordinary actions with a text, not separators, so they appear as "I" and not as a dash.
    const struct { const char* Menu; QStringList Captions; } menus[] = {
        {"MainMenu1", {"&File", "&Edit", "&Options", "Confi&gure", "&View", "I", "Clear RX (ALT-&U)",
                       "Clear TX  (ALT-&V)", "I", "&Help"}},
        {"File", {"Save &Receive", "Save &Continuous", "-", "&Load Transmit", "Send &Text File", "-",
                  "Log &QSO     (CTRL-L)", "Log &Window...", "-", "&Print Receive...", "-", "E&xit"}},
        {"Edit1", {"Cu&t       Ctrl+X", "&Copy    Ctrl+C", "&Paste   Ctrl+V", "&Delete  Ctrl+Del"}},
        {"Option1", {"Code        (ALT-F1)", "Rate         (ALT-F2)", "TX Mode  (ALT-F7)", "USOS      (ALT-F3)",
                     "SYNC       (ALT-F8)", "ASR         (ALT-F9)", "TX EN      (ALT-F10)"}},
        {"SelectCode1", {"&Baudot", "&ASCII"}},
        {"Speed1", {"30", "45", "50", "57", "75", "100", "110", "200", "300", "600", "1200", "2400", "4800",
                    "9600", "19200", "38400", "57600"}},
        {"TXMode1", {"&Char", "&Word", "&Line"}},
        {"Configure1", {"&Fonts...   (CTRL-F)", "My &Call... (CTRL-M)", "&ASCII (Data/Parity)...", "&Audio...",
                        "&Port", "&CTS", "&Echo"}},
        {"Port1", {"None", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}},
        {"CTS1", {"&Active", "&Ignore"}},
        {"View1", {"&Tool Bar", "&Status Bar", "&Here-Is Bar    (ALT-X)", "&Tuning Display", "&XY Scope", "Signal &Browser"}},
        {"Help1", {"Operator's &Manual...", "&Hotkeys...", "&Features...", "-", "&About..."}},
        {"ReceivePopup", {"&HisCall", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All"}},
        {"TransmitPopUp", {"Cu&t", "&Copy", "&Paste", "&Delete"}},
    };
    for (const auto& m : menus) {
        // A menu bar and a menu are different classes, so both branches are cast to QWidget to
        // give the conditional one type. Making a std::string compares the characters and not the
        // two pointers.
        QWidget* w = m.Menu == std::string("MainMenu1") ? static_cast<QWidget*>(Find<QMenuBar>("MainMenu1"))
                                                         : static_cast<QWidget*>(Find<QMenu>(m.Menu));
        ASSERT_NE(w, nullptr) << m.Menu;
        EXPECT_EQ(Captions(w), m.Captions) << m.Menu;
    }
    // Each Port item carries its port number as its tag.
    const QList<QAction*> ports = Find<QMenu>("Port1")->actions();
    // None plus COM1 to COM8 makes nine. The assertion stops the test before the loop would index
    // past a shorter list.
    ASSERT_EQ(ports.size(), 9);
    for (int n = 0; n <= 8; ++n) EXPECT_EQ(ports[n]->data().toInt(), n);
}

TEST_F(MainFormTest, CommandsWhoseWindowsAreNotThereYetAreDisabled)
{
    Start();
    for (const char* name : {"SendFile1", "Fonts1", "ASCII1", "Audio1", "HereIsBarMenu", "About1", "I1", "I2"})
        EXPECT_FALSE(Find(name)->isEnabled()) << name;
    // The counterpart to the list above: without it, a window that disabled each of its commands
    // would pass.
    for (const char* name : {"LoadTX", "Exit1", "BaudotMenu", "ASCIIMenu", "CharMenu", "USOSMenu", "SyncMenu", "ASRMenu",
                             "TXENMenu", "None", "COM1", "Active1", "EchoMenu", "ToolbarMenu", "StatusbarMenu",
                             "Hotkeys1", "FeaturesMenu", "SaveReceive", "SaveContinuous", "PrintReceive1",
                             "ClearRXALTU1", "ClearTX1", "Settings1", "TuningMenu", "XYScopeMenu"})
        EXPECT_TRUE(Find(name)->isEnabled()) << name;
}

TEST_F(MainFormTest, ToolBarHoldsTheButtonsInOrderWithTheirDesignCaptions)
{
    form_ = std::make_unique<TMainForm>(platform_, ini_);  // before loading: the placeholder captions
    QStringList names, captions;
    // Only direct children are taken, and the cast drops widgets that are not speed buttons.
    // findChildren follows the order of the parent's child list, so the names come out in the
    // order compared below.
    for (QObject* o : Find<QToolBar>("MainToolBar")->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (auto* b = qobject_cast<TSpeedButton*>(o)) {
            names << b->objectName();
            captions << b->text();
        }
    EXPECT_EQ(names, QStringList({"TXDisableSpeedButton", "TXCONTSpeedButton", "TXModeSpeedButton", "CodeSpeedButton",
                                  "RateSpeedButton", "USOSSpeedButton", "SyncSpeedButton", "LogQsoSpeedButton"}));
    // These are design captions, not settings: the rate reads 30 here, while it is 45 after a
    // start without a rate in the file.
    EXPECT_EQ(captions, QStringList({"TX DIS", "CONT", "CHAR", "Baudot", "30", "OFF", "OFF", "LOG"}));
    // Latching buttons show a two-way state by staying down. Rate and transmit mode step through
    // longer lists, so the two checks below expect them not to latch.
    for (const char* latching : {"TXDisableSpeedButton", "TXCONTSpeedButton", "CodeSpeedButton", "USOSSpeedButton",
                                 "SyncSpeedButton"})
        EXPECT_TRUE(Find<TSpeedButton>(latching)->isCheckable()) << latching;
    EXPECT_FALSE(Find<TSpeedButton>("RateSpeedButton")->isCheckable());
    EXPECT_FALSE(Find<TSpeedButton>("TXModeSpeedButton")->isCheckable());
    for (TSpeedButton* b : Find<QToolBar>("MainToolBar")->findChildren<TSpeedButton*>()) EXPECT_EQ(b->size(), QSize(57, 50));
    EXPECT_EQ(Find<TFramePanel>("TransmitPanel")->FrameColor(), QColor(255, 0, 0));  // red before loading
}

TEST_F(MainFormTest, ViewCommandsShowAndHideTheBarsAndKeepTheirSettings)
{
    // Three different words show that only OFF counts as hidden: "maybe" and "no" both leave their
    // View item checked.
    WriteIni("[Display]\r\nMainToolbar=OFF\r\nStatusBar=maybe\r\nHereISToolbar=no\r\n");
    Start();
    // isVisible is false for a child of a window that is not shown, so without this the check on
    // the hidden tool bar would pass for the wrong reason.
    Show();
    EXPECT_FALSE(Find<QToolBar>("MainToolBar")->isVisible());
    EXPECT_FALSE(Find("ToolbarMenu")->isChecked());
    EXPECT_TRUE(Find<QStatusBar>("StatusBar")->isVisible());  // only "OFF" hides it
    EXPECT_TRUE(Find("StatusbarMenu")->isChecked());
    EXPECT_TRUE(Find("HereIsBarMenu")->isChecked());

    // From OFF one trigger gives ON. The status bar below starts from "maybe" and therefore takes
    // two triggers to reach OFF: the first turns the odd word into ON although the bar was already
    // showing.
    Find("ToolbarMenu")->trigger();
    EXPECT_EQ(form_->Settings().MainToolbar, "ON");
    EXPECT_TRUE(Find<QToolBar>("MainToolBar")->isVisible());
    EXPECT_TRUE(Find("ToolbarMenu")->isChecked());
    Find("StatusbarMenu")->trigger();  // a word other than "ON" becomes "ON"
    EXPECT_EQ(form_->Settings().StatusBar, "ON");
    Find("StatusbarMenu")->trigger();
    EXPECT_EQ(form_->Settings().StatusBar, "OFF");
    EXPECT_FALSE(Find<QStatusBar>("StatusBar")->isVisible());
    EXPECT_FALSE(Find("StatusbarMenu")->isChecked());
}

TEST_F(MainFormTest, StatusPanelsShareTheWidthInThirds)
{
    Start();
    Show();
    // Whole-number division, as in the expected panel widths; the remainder is left to the last
    // panel.
    const int third = Find<QStatusBar>("StatusBar")->width() / 3;
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->width(), third);
    EXPECT_EQ(Find<QLabel>("StatusPanel1")->width(), third);
    // (A window too narrow for the texts in thirds is ANarrowWindowCutsNoStatusTextWhileAnotherPanelHasRoom.)
    for (int width : {900, 1201}) {
        form_->resize(width, form_->height());
        // The panels get their new widths through events, so these must be served before
        // measuring.
        QCoreApplication::processEvents();
        // Makes sure that the window really took the requested width; a minimum size that overrode
        // it would spoil the figures below.
        EXPECT_EQ(form_->width(), width);
        EXPECT_EQ(Find<QLabel>("StatusPanel0")->width(), width / 3);
        EXPECT_EQ(Find<QLabel>("StatusPanel1")->width(), width / 3);
        // A QRect's right edge is its last pixel, hence the minus one. A width of 900 divides
        // evenly into 300 each. With 1201 the first two get 400, and the last must still reach
        // pixel 1200.
        EXPECT_EQ(Find<QLabel>("StatusPanel2")->geometry().right(), width - 1);
    }
}

} // namespace
} // namespace zorvek
