// The Here-Is bar on the running main window: its buttons insert the entries' files into
// the transmit pane, its menu edits a file or a caption, its resizes snap to the three
// layouts, and its showing and hiding follow the setting, the X, the menu and ALT-X.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "settings/inifile.h"
#include "support/filepermissions.h"
#include "support/mainformfixture.h"
#include "ui/hereis/hereistoolbar.h"

namespace zorvek {
namespace {

// Runs the Here-Is bar attached to a real main form, while a fake platform records message boxes,
// input boxes and started programs. A test hands its ini text to StartWith, which builds the form
// and the bar from it, and then sends mouse or key events, triggers menu actions or resizes the
// bar. Results are read back from the transmit pane, the form's settings, the ini file and the
// bar's geometry. The helpers share bar_ and pane_, which hold nothing usable until StartWith has
// run and again after the form is reset.
class HereIsBarTest : public testkit::MainFormTest {
protected:
    THereIsToolBar* bar_ = nullptr;
    TPaneEdit* pane_ = nullptr;

    // The ini text is written before Start, and the bar is handed to the form before the window is
    // shown. A test may call this again after form_.reset(); bar_ and pane_ are then set anew for
    // the new form.
    void StartWith(const QByteArray& iniText)
    {
        WriteIni(iniText);
        Start();
        bar_ = new THereIsToolBar(platform_, *form_, form_.get());
        form_->SetHereIsToolBar(bar_);
        Show();
        pane_ = Find<TPaneEdit>("TransmitMemo");
    }
    std::string Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)).toStdString(); }
    std::string WriteFile(const char* name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is returned. Binary mode and the string's own length keep CR, LF and NUL
        // bytes as given.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    // "[HERE-IS #k]\r\nFile=path\r\n"
    static QByteArray Entry(int k, const std::string& file)
    {
        return QByteArray("[HERE-IS #") + QByteArray::number(k) + "]\r\nFile=" + QByteArray::fromStdString(file) +
               "\r\n";
    }
    QPushButton* Button(int k) const
    {
        return form_->findChild<QPushButton*>(QStringLiteral("SpeedButton%1").arg(k));
    }
    // Sends the press and its release straight to the button, without the window system, so the
    // handlers have run on return. Qt reports the second press of a double click as
    // MouseButtonDblClick, which is what the type parameter is for.
    void Press(int k, Qt::MouseButton button, QEvent::Type type = QEvent::MouseButtonPress)
    {
        QPushButton* b = Button(k);
        const QPointF at(10, 5);
        QMouseEvent press(type, at, b->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(b, &press);
        // The release names the button that went up but reports none as still held, as Qt does for
        // a real one.
        QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &release);
    }
    std::string IniValue(const char* section, const char* key)
    {
        // The default makes a key that is absent from the file differ from one that is there with
        // an empty value.
        return GetStringFromIniFile(ini_.toStdString(), section, key, "<missing>");
    }
    // Resizes the bar's client area as a drag of its frame does.
    void DragClientTo(int w, int h)
    {
        // The frame lies on both sides, so the widget is two frame widths larger than the client
        // area asked for. The events are processed afterwards so that work the resize has posted
        // is done before a test looks at the result.
        bar_->resize(w + 2 * THereIsToolBar::kFrameWidth, h + 2 * THereIsToolBar::kFrameWidth);
        QCoreApplication::processEvents();
    }
    template <class Done>
    bool Await(Done done)
    {
        // Tests the condition before processing events, so one that already holds returns at once.
        // Otherwise it runs the event loop in slices of up to 10 ms and gives up with false after
        // 5 seconds instead of hanging.
        QElapsedTimer guard;
        guard.start();
        while (!done()) {
            if (guard.elapsed() > 5000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
};

TEST_F(HereIsBarTest, ALeftPressInsertsTheFileWithCrLfAfterEveryLine)
{
    // The pane ends lines with "\n" whichever line end the file has. A missing end of the last
    // line is added, an empty file adds nothing, and the text stops at a NUL: the 11 bytes
    // "CQ\0trailing" give "CQ\n". That case passes its length because a plain literal would
    // already end at the NUL.
    const struct {
        std::string Bytes;
        QString Pane;
    } cases[] = {
        {"line1\nline2", QStringLiteral("line1\nline2\n")},
        {"line1\r\nline2\r\n", QStringLiteral("line1\nline2\n")},
        {"", QString()},
        {std::string("CQ\0trailing", 11), QStringLiteral("CQ\n")},
        {"cq %MC \xe9", QStringLiteral("cq %MC \u00e9\n")},  // verbatim: no case change, no macro
    };
    StartWith(Entry(3, Path("three.txt")));
    for (const auto& c : cases) {
        // The file is rewritten while the bar is up, so the expected texts appear only if the
        // press reads the file afresh rather than using a copy from start-up.
        WriteFile("three.txt", c.Bytes);
        pane_->clear();
        Press(3, Qt::LeftButton);
        EXPECT_EQ(pane_->toPlainText(), c.Pane) << testing::PrintToString(c.Bytes);
        EXPECT_TRUE(platform_.Messages.empty()) << platform_.messageTexts().join('|').toStdString();
    }
}

TEST_F(HereIsBarTest, TheTextReplacesTheSelectionAndEveryPressCounts)
{
    StartWith(Entry(2, WriteFile("two.txt", "RYRY")));
    pane_->setPlainText(QStringLiteral("CQ XX DE"));
    QTextCursor c = pane_->textCursor();
    // Positions 3 to 5 select "XX" in "CQ XX DE". The inserted text brings its own line end, so
    // the result breaks after RYRY and the blank before DE starts the next line.
    c.setPosition(3);
    c.setPosition(5, QTextCursor::KeepAnchor);
    pane_->setTextCursor(c);
    Press(2, Qt::LeftButton);
    EXPECT_EQ(pane_->toPlainText(), QStringLiteral("CQ RYRY\n DE"));
    // An empty file inserts nothing, so it does not replace a selection by nothing either.
    WriteFile("two.txt", "");
    pane_->setPlainText(QStringLiteral("CQ XX DE"));
    c = pane_->textCursor();
    c.setPosition(3);
    c.setPosition(5, QTextCursor::KeepAnchor);
    pane_->setTextCursor(c);
    Press(2, Qt::LeftButton);
    EXPECT_EQ(pane_->toPlainText(), QStringLiteral("CQ XX DE"));
    EXPECT_EQ(pane_->textCursor().selectedText(), QStringLiteral("XX"));
    WriteFile("two.txt", "RYRY");
    // A double click: press, release, the second press (as a double click), release.
    pane_->clear();
    Press(2, Qt::LeftButton);
    Press(2, Qt::LeftButton, QEvent::MouseButtonDblClick);
    EXPECT_EQ(pane_->toPlainText(), QStringLiteral("RYRY\nRYRY\n"));
    // The keyboard's or an accessibility tool's press does the same as the mouse's.
    pane_->clear();
    Button(2)->click();
    EXPECT_EQ(pane_->toPlainText(), QStringLiteral("RYRY\n"));
}

TEST_F(HereIsBarTest, CaptionsComeFromTheIniAndEditCaptionWritesAtOnce)
{
    StartWith("; keep me\r\n[HERE-IS #7]\r\nCaption=Net\r\nFile=net.txt\r\n[HERE-IS #8]\r\nCaption=Eight\r\n");
    EXPECT_EQ(Button(7)->text(), QStringLiteral("Net"));
    // The ini has no section for button 10, so its caption falls back to the section name.
    EXPECT_EQ(Button(10)->text(), QStringLiteral("HERE-IS #10"));

    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        pane_->clear();
        Press(7, other);
        EXPECT_EQ(pane_->toPlainText(), QString()) << "a menu press inserts nothing";
        // The press that opens the menu also notes the button's section, and the menu's actions
        // then work on that section. This is how the caption edit below reaches #7 without naming
        // it.
        EXPECT_EQ(bar_->PopupSection(), "HERE-IS #7");
        EXPECT_TRUE(bar_->PopupMenu()->isVisible());
        bar_->PopupMenu()->hide();
    }
    // The answer is queued first because the input box is asked and answered inside trigger().
    platform_.Inputs.push_back(QStringLiteral("QST Net"));
    bar_->findChild<QAction*>(QStringLiteral("EditCaption1"))->trigger();
    ASSERT_EQ(platform_.InputBoxes.size(), 1u);
    EXPECT_EQ(platform_.InputBoxes[0].Caption, QStringLiteral("Edit HERE-IS #7 Button Caption"));
    EXPECT_EQ(platform_.InputBoxes[0].Prompt, QStringLiteral("Enter a new Caption for HERE-IS #7"));
    // The box opens empty and does not offer the current caption, "Net".
    EXPECT_EQ(platform_.InputBoxes[0].Value, QString());
    EXPECT_EQ(IniValue("HERE-IS #7", "Caption"), "QST Net");
    // The write must touch one key only: the entry's file, the neighbouring section and the
    // comment at the top of the ini all survive.
    EXPECT_EQ(IniValue("HERE-IS #7", "File"), "net.txt");
    EXPECT_EQ(IniValue("HERE-IS #8", "Caption"), "Eight");
    EXPECT_EQ(Button(7)->text(), QStringLiteral("QST Net"));
    QFile file(ini_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("; keep me"));

    // An empty answer and Cancel change nothing.
    for (std::optional<QString> answer : {std::optional<QString>(QString()), std::optional<QString>()}) {
        // The first answer is an empty string that was confirmed, the second is no value at all,
        // which stands for Cancel. The section is still #7 from the last menu press, so the
        // handler can be called directly.
        platform_.Inputs.push_back(answer);
        bar_->EditCaption1Click();
        EXPECT_EQ(IniValue("HERE-IS #7", "Caption"), "QST Net");
        EXPECT_EQ(Button(7)->text(), QStringLiteral("QST Net"));
    }
}

TEST_F(HereIsBarTest, EditFileStartsTheDesktopsTextEditorWithTheFileAsOneArgument)
{
    const std::string share = Path("share");
    std::filesystem::create_directories(share + "/applications");
    // The program name contains a blank and is quoted, so it must come out as the single word "my
    // ed". %F stands for the file and disappears when there is none, which leaves "--new" as the
    // only argument.
    std::ofstream(share + "/applications/ed.desktop") << "[Desktop Entry]\nType=Application\nExec=\"my ed\" --new %F\n";
    std::ofstream(share + "/applications/mimeinfo.cache") << "[MIME Cache]\ntext/plain=ed.desktop;\n";
    // These variables steer the lookup of desktop entries. Pointing them into the test's
    // directory, three of them at a folder that is not created, keeps the editors installed on the
    // machine out of the result.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(share));
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(Path("none")));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Path("none")));
    qputenv("XDG_CONFIG_DIRS", QByteArray::fromStdString(Path("none")));

    // A shell would split this name at the blanks and act on the semicolon and $(x); the test
    // expects it to arrive unchanged as one argument.
    const std::string file = Path("cq call; $(x).txt");
    StartWith(Entry(4, file));
    Press(4, Qt::RightButton);
    bar_->findChild<QAction*>(QStringLiteral("Edit1"))->trigger();
    Press(5, Qt::RightButton);
    bar_->Edit1Click();  // no file configured: the editor starts with an empty document
    ASSERT_EQ(platform_.Started.size(), 2u);
    EXPECT_EQ(platform_.Started[0].first, QStringLiteral("my ed"));
    EXPECT_EQ(platform_.Started[0].second, (QStringList{QStringLiteral("--new"), QString::fromStdString(file)}));
    EXPECT_EQ(platform_.Started[1].second, QStringList{QStringLiteral("--new")});
    EXPECT_TRUE(platform_.Messages.empty());
    // The environment belongs to the whole process, so later tests would otherwise go on looking
    // for desktop entries in this test's directory.
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) qunsetenv(name);
}

TEST_F(HereIsBarTest, BadFilesGiveOneErrorBoxAndLeaveThePaneAsTyped)
{
    const std::string folder = Path("folder");
    std::filesystem::create_directory(folder);
    const std::string huge = WriteFile("huge.txt", "");
    // Sets the length to 50 * 1,048,576 = 52,428,800 bytes without writing them one by one.
    std::filesystem::resize_file(huge, 50u << 20);
    const std::string locked = WriteFile("locked.txt", "secret\n");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // The literal is split after \x7f because E is a hex digit and would be read as part of the
    // escape. The length of 9 keeps the two NUL bytes at the end.
    const std::string program = WriteFile("a.out", std::string("\x7f" "ELF\x02\x01\x01\0\0", 9));
    const std::string vanished = WriteFile("gone.txt", "was here\n");

    QByteArray entries;
    // Entry k uses files[k - 1], so 2 is the locked file, 5 the one removed after start-up, and 6
    // an entry whose File is empty.
    const std::string files[] = {folder, locked, program, huge, vanished, ""};
    for (int k = 1; k <= 6; ++k) entries += Entry(k, files[k - 1]);
    StartWith(entries);
    std::filesystem::remove(vanished);  // between setting it up and the press
    testkit::FilePermissionsHold permissions(dir_.path().toStdString());

    for (int k = 1; k <= 6; ++k) {
        // The locked file is tried only if permissions.Hold() returns true: mode bits do not stop
        // a process that runs as root from reading.
        if (k == 2 && !permissions.Hold()) continue;
        pane_->setPlainText(QStringLiteral("typed so far"));
        QTextCursor c = pane_->textCursor();
        // Selects "so" in "typed so far". A failed insertion must leave both the text and this
        // selection as they were.
        c.setPosition(6);
        c.setPosition(8, QTextCursor::KeepAnchor);
        pane_->setTextCursor(c);
        platform_.Messages.clear();
        Press(k, Qt::LeftButton);
        ASSERT_EQ(platform_.Messages.size(), 1u) << files[k - 1];
        EXPECT_EQ(platform_.Messages[0].Text, QStringLiteral("Cannot open file ") + QString::fromStdString(files[k - 1]));
        EXPECT_EQ(pane_->toPlainText(), QStringLiteral("typed so far"));
        EXPECT_EQ(pane_->textCursor().selectedText(), QStringLiteral("so"));
    }
}

TEST_F(HereIsBarTest, AResizeSnapsToALayoutAndStoresIt)
{
    // W and H are the dragged client size, Client the size after the snap: 200 by 150 becomes 150
    // by 136. The order of the cases counts, as the last one matches no rule and expects the 5X2
    // that the third has set.
    const struct {
        int W, H;
        const char* Dimension;
        QSize Client;
    } cases[] = {
        {100, 250, "1X10", {74, 256}},
        {200, 150, "2X5", {150, 136}},
        {300, 80, "5X2", {375, 65}},
        {200, 60, "5X2", {375, 65}},  // no rule: back to the current layout's size
    };
    StartWith("[Display]\r\nHereISToolbar=ON\r\nToolbarDimension=5X2\r\n");
    form_->ShowHereIsBar(true);
    for (const auto& c : cases) {
        DragClientTo(c.W, c.H);
        EXPECT_EQ(bar_->Dimension(), c.Dimension) << c.W << "x" << c.H;
        EXPECT_EQ(bar_->ClientSize(), c.Client) << c.W << "x" << c.H;
        EXPECT_EQ(form_->GetToolbarDimension(), c.Dimension);
    }
    // The buttons follow: the tenth at the bottom of one column.
    DragClientTo(100, 250);
    EXPECT_EQ(Button(10)->pos(), QPoint(0, 232));
    // Button1 is the X that hides the bar; the entries' buttons are named SpeedButton and their
    // number.
    EXPECT_EQ(Find<QPushButton>("Button1")->pos(), QPoint(54, 1));
}

TEST_F(HereIsBarTest, AnUnknownDimensionLeavesTheBarUntilARuleMatches)
{
    // 3X3 is none of the three layouts. The name is kept and showing the bar leaves its size
    // alone, while the stored position is still applied; the drag to 200 by 150 then matches the
    // rule for 2X5.
    StartWith("[Display]\r\nHereISToolbar=OFF\r\nToolbarDimension=3X3\r\n[Persistant]\r\nHereISLeft=40\r\nHereISTop=30\r\n");
    const QSize before = bar_->ClientSize();
    form_->ShowHereIsBar(true);
    EXPECT_EQ(bar_->Dimension(), "3X3");
    EXPECT_EQ(bar_->ClientSize(), before);
    EXPECT_EQ(bar_->pos(), QPoint(40, 30));
    DragClientTo(200, 150);
    EXPECT_EQ(form_->GetToolbarDimension(), "2X5");
}

TEST_F(HereIsBarTest, TheSettingDecidesTheShowingAtStartUp)
{
    // The check mark and the showing read the value differently, and case matters: "ON" shows the
    // bar, while "on" and an empty value leave it hidden with the menu item checked. "OFF" clears
    // both.
    const struct {
        const char* Value;
        bool Shown;
        bool Checked;
    } cases[] = {{"ON", true, true}, {"OFF", false, false}, {"on", false, true}, {"", false, true}};
    for (const auto& c : cases) {
        StartWith(QByteArray("[Display]\r\nHereISToolbar=") + c.Value + "\r\n");
        // Calls the start-up timer's handler directly, so the cases that expect a hidden bar need
        // no waiting time.
        bar_->Timer1Timer();
        EXPECT_EQ(bar_->isVisible(), c.Shown) << c.Value;
        EXPECT_EQ(Find("HereIsBarMenu")->isChecked(), c.Checked) << c.Value;
        form_.reset();
    }
}

TEST_F(HereIsBarTest, TheTimerShowsTheBarAndXHidesItForTheNextStart)
{
    StartWith("[Display]\r\nHereISToolbar=ON\r\nToolbarDimension=2X5\r\n");
    ASSERT_TRUE(Await([&] { return bar_->isVisible(); })) << "the start-up timer shows it";
    EXPECT_EQ(bar_->ClientSize(), QSize(150, 136));
    QWidget* strip = bar_->findChild<QWidget*>(QStringLiteral("Panel1"));
    EXPECT_EQ(strip->palette().color(strip->backgroundRole()), QColor(0, 0, 128));
    Find<QPushButton>("Button1")->click();
    EXPECT_FALSE(bar_->isVisible());
    EXPECT_FALSE(Find("HereIsBarMenu")->isChecked());
    EXPECT_EQ(form_->Settings().HereISToolbar, "OFF");
    // The X has changed only the settings in memory so far as this test checks; saving puts them
    // in the ini for the second start.
    form_->SaveSettings();
    form_.reset();

    // Repeats the steps of StartWith without writing the ini, since the second start has to read
    // what the first one saved.
    Start();
    bar_ = new THereIsToolBar(platform_, *form_, form_.get());
    form_->SetHereIsToolBar(bar_);
    Show();
    bar_->Timer1Timer();
    EXPECT_FALSE(bar_->isVisible());
    EXPECT_FALSE(Find("HereIsBarMenu")->isChecked());
}

TEST_F(HereIsBarTest, AltXAndTheMenuItemToggleWithTheCheckMarkInStep)
{
    StartWith("[Display]\r\nHereISToolbar=OFF\r\n");
    QApplication::setActiveWindow(form_.get());
    pane_->setFocus();
    // Two presses bring the bar back to hidden and "OFF", so the menu loop below begins from the
    // same state and can expect the same sequence.
    for (bool expected : {true, false}) {
        QTest::keyClick(pane_, Qt::Key_X, Qt::AltModifier);
        EXPECT_EQ(bar_->isVisible(), expected);
        EXPECT_EQ(Find("HereIsBarMenu")->isChecked(), expected);
        EXPECT_EQ(form_->Settings().HereISToolbar, expected ? "ON" : "OFF");
    }
    for (bool expected : {true, false}) {
        Find("HereIsBarMenu")->trigger();
        EXPECT_EQ(bar_->isVisible(), expected);
        EXPECT_EQ(Find("HereIsBarMenu")->isChecked(), expected);
    }
}

TEST_F(HereIsBarTest, FunctionKeysInsertTheirEntriesWhileTheBarIsHidden)
{
    // Section 5 stands before section 1 in the ini, and F5 is pressed first. The expected text
    // shows that a key picks its entry by number, not by place in the file.
    StartWith(Entry(5, WriteFile("five.txt", "QRV?")) + Entry(1, WriteFile("one.txt", "CQ")) +
              "[Display]\r\nHereISToolbar=OFF\r\n");
    QApplication::setActiveWindow(form_.get());
    pane_->setFocus();
    QTest::keyClick(pane_, Qt::Key_F5);
    QTest::keyClick(pane_, Qt::Key_F1);
    EXPECT_FALSE(bar_->isVisible());
    EXPECT_EQ(pane_->toPlainText(), QStringLiteral("QRV?\nCQ\n"));
}

} // namespace
} // namespace zorvek

namespace zorvek {
namespace {

// Where the window system does not move or resize the bar itself (the offscreen platform
// of the tests), the bar follows the mouse on its own.
TEST_F(HereIsBarTest, TheStripDragsTheBarAndTheFrameResizesIt)
{
    StartWith("[Display]\r\nHereISToolbar=OFF\r\nToolbarDimension=5X2\r\n[Persistant]\r\nHereISLeft=100\r\nHereISTop=100\r\n");
    form_->ShowHereIsBar(true);
    ASSERT_EQ(bar_->pos(), QPoint(100, 100));
    // Press and move report the left button as held, the release reports none. A move has no
    // button of its own, so it passes NoButton.
    auto send = [](QWidget* to, QEvent::Type type, QPoint local, Qt::MouseButton button) {
        const QPointF at(local);
        QMouseEvent e(type, at, to->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton),
                      Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    };
    QWidget* strip = bar_->findChild<QWidget*>(QStringLiteral("Panel1"));
    send(strip, QEvent::MouseButtonPress, {50, 5}, Qt::LeftButton);
    // The press goes to the strip, but the moves go to the bar, with the point converted to the
    // bar's coordinates. From (50, 5) to (80, 25) is 30 right and 20 down, which takes the bar
    // from (100, 100) to (130, 120).
    send(bar_, QEvent::MouseMove, bar_->mapFromGlobal(strip->mapToGlobal(QPoint(80, 25))), Qt::NoButton);
    // The strip has moved along with the bar, so the same local point now lies further on the
    // screen. The release must not move the bar again.
    send(bar_, QEvent::MouseButtonRelease, bar_->mapFromGlobal(strip->mapToGlobal(QPoint(80, 25))), Qt::LeftButton);
    EXPECT_EQ(bar_->pos(), QPoint(130, 120));
    // A grab left behind would keep sending the mouse to the bar after the drag.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // The bottom right corner dragged to a tall narrow shape: one column.
    const QPoint corner(bar_->width() - 1, bar_->height() - 1);
    send(bar_, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    // The offset is the wanted client size less the 5X2 size: 100 - 375 = -275 across and 250 - 65
    // = 185 down. That asks for 100 by 250, which snaps to one column.
    send(bar_, QEvent::MouseMove, corner + QPoint(100 - 375, 250 - 65), Qt::NoButton);
    send(bar_, QEvent::MouseButtonRelease, corner + QPoint(100 - 375, 250 - 65), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar_->Dimension(), "1X10");
    EXPECT_EQ(bar_->ClientSize(), QSize(74, 256));
    EXPECT_EQ(form_->GetToolbarDimension(), "1X10");
}

} // namespace
} // namespace zorvek
