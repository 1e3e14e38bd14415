/*
 * Drives the menu window with simulated mouse events and checks what it asks of the system. The
 * fixture's platform_ stands between the two: a test first sets its answers and puts files on the
 * scratch disc, then clicks, then reads the recorded starts, opened files, messages and questions.
 * Simple cases have a test each, while the manual button's decisions run from a table of cases.
 * The last test walks the pointer across the window and follows the buttons' colors, which depend
 * on the order of the moves.
 */
#include "support/setupformfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "discfolder.h"


namespace zorvek::testkit {
namespace {

using Started = std::vector<std::pair<QString, QStringList>>;

using InstallMenu = FormFixture;

TEST_F(InstallMenu, WindowHasNoTitleBarNorTaskBarButtonAndSitsCentred)
{
    EXPECT_TRUE(form_->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form_->windowType(), Qt::Tool);
    EXPECT_EQ(form_->size(), QSize(512, 356));
    EXPECT_EQ(form_->frameGeometry().size(), QSize(512, 356));
    const QRect screen = form_->screen()->geometry();
    // Allows one pixel in total for rounding. On a screen 1025 pixels wide the centre is x 512,
    // while a window 512 wide placed at x 256 covers 256 to 767 and has its centre at 511.
    EXPECT_LE((form_->geometry().center() - screen.center()).manhattanLength(), 1);
}

TEST_F(InstallMenu, InstallStartsTheInstallerAndStaysOpen)
{
    putOnDisc("INSTALL/SETUP.EXE");
    clickAt(installButton);
    EXPECT_EQ(platform_.Started, (Started{{"./INSTALL/SETUP.EXE", {}}}));
    EXPECT_TRUE(platform_.Questions.empty());
    EXPECT_TRUE(form_->isVisible());
}

TEST_F(InstallMenu, InstallWithoutTheInstallerSaysWhichFileIsMissing)
{
    clickAt(installButton);
    EXPECT_TRUE(platform_.Started.empty());
    ASSERT_EQ(platform_.Told.size(), 1u);
    EXPECT_EQ(platform_.Told[0].Title, "Install ZORVEK-Win");
    // The message names the file by its full path on the disc, although the installer is started
    // by a relative one.
    EXPECT_EQ(platform_.Told[0].Text, "The file " + QDir(disc_.path()).filePath("INSTALL/SETUP.EXE") + " is missing.");
}

TEST_F(InstallMenu, StartedFromAnotherFolderItFindsTheDiscsFilesInItsOwn)
{
    putOnDisc("INSTALL/SETUP.EXE");
    putOnDisc("MANUAL/ZORVEK-WIN.pdf");
    platform_.Handlers["application/pdf"] = "pdfreader.desktop";
    // A terminal in another folder starts the disc's Setup.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // Must come before the clicks: the menu uses paths relative to the current folder, which was
    // just set to one without the disc's files.
    ASSERT_TRUE(EnterDiscFolder(disc_.path()));
    clickAt(installButton);
    clickAt(manualButton);
    EXPECT_EQ(platform_.Started, (Started{{"./INSTALL/SETUP.EXE", {}}}));
    EXPECT_EQ(platform_.Opened, QStringList{"./MANUAL/ZORVEK-WIN.pdf"});
    EXPECT_TRUE(platform_.Told.empty());
    // The recorded path is only text, so this resolves it against the current folder to show that
    // it leads to the disc's own installer.
    EXPECT_EQ(QFileInfo(QStringLiteral("./INSTALL/SETUP.EXE")).canonicalFilePath(),
              QFileInfo(disc_.filePath("INSTALL/SETUP.EXE")).canonicalFilePath());
    EXPECT_FALSE(EnterDiscFolder(elsewhere.filePath("no such folder")));
}

TEST_F(InstallMenu, ExitClosesTheWindowAndEndsTheProgram)
{
    // A tool window does not end the program by itself; run the event loop to see that this one does.
    QTimer::singleShot(0, form_.get(), [this] { clickAt(exitButton); });
    // If Exit did not end the loop, exec would never return and the test would hang. After 10
    // seconds this timer ends the loop with code 2, which fails the check for 0 below.
    QTimer watchdog;
    watchdog.callOnTimeout([] { QApplication::exit(2); }); // never reached unless Exit leaves the loop running
    watchdog.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_TRUE(platform_.Started.empty());
}

TEST_F(InstallMenu, PressingOnOneButtonAndReleasingOnAnotherClicksNeither)
{
    sendMouse(QEvent::MouseButtonPress, installButton, Qt::LeftButton);
    // The button pressed keeps the mouse: the release comes to it, from outside its face.
    Panel* pressed = form_->ZORVEKWinInstall;
    // Sent straight to the pressed panel, with the manual button's position converted to that
    // panel's own coordinates, where it lies outside the panel. The last button argument is
    // NoButton because nothing is held down once the release has happened.
    QMouseEvent release(QEvent::MouseButtonRelease, pressed->mapFrom(form_.get(), QPointF(manualButton)),
                        form_->mapToGlobal(QPointF(manualButton)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pressed, &release);
    EXPECT_TRUE(platform_.Started.empty());
    EXPECT_TRUE(platform_.Opened.empty());
}

// One row of the manual button's decisions. The first group of fields sets up the disc and the
// platform's answers; from Asked on they are the expected results. Answer and OpenSucceeds are
// filled in even where the expected path does not reach them.
struct ManualCase {
    const char* Name;
    bool PdfReaderRegistered;
    bool ManualOnDisc;
    bool OpenSucceeds;
    QMessageBox::StandardButton Answer;
    bool Asked;
    bool ToldMissing;
    QStringList Opened;
    Started Launched;
};

// gtest finds this by the argument's type and shows the case's name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const ManualCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ManualButton : public FormFixture, public ::testing::WithParamInterface<ManualCase> {};

// The cases fix the order of the decisions. A missing manual is reported first, with or without a
// reader, and no question follows. With the manual there but no reader, the question comes, and
// any tested answer except Cancel starts the reader's installer: NoButton counts as consent. With
// a reader the manual is opened, and if that fails the window says nothing.
TEST_P(ManualButton, OpensTheManualOrOffersThePdfReaderOnlyWhenNoneIsRegistered)
{
    const ManualCase& c = GetParam();
    if (c.PdfReaderRegistered)
        platform_.Handlers["application/pdf"] = "pdfreader.desktop";
    if (c.ManualOnDisc)
        putOnDisc("MANUAL/ZORVEK-WIN.pdf");
    platform_.OpenSucceeds = c.OpenSucceeds;
    platform_.Answer = c.Answer;

    clickAt(manualButton);

    if (c.Asked) {
        // A fatal check, since reading entry 0 of an empty list would be undefined behaviour.
        ASSERT_EQ(platform_.Questions.size(), 1u);
        EXPECT_EQ(platform_.Questions[0].Title, "Install Acrobat");
        EXPECT_EQ(platform_.Questions[0].Text, "Acrobat Reader not found.\n\nInstall Acrobat Reader 4.0?");
    } else {
        EXPECT_TRUE(platform_.Questions.empty());
    }
    if (c.ToldMissing) {
        ASSERT_EQ(platform_.Told.size(), 1u);
        EXPECT_EQ(platform_.Told[0].Title, "ZORVEK-Win Operation");
        EXPECT_EQ(platform_.Told[0].Text,
                  "The file " + QDir(disc_.path()).filePath("MANUAL/ZORVEK-WIN.pdf") + " is missing.");
    } else {
        EXPECT_TRUE(platform_.Told.empty());
    }
    EXPECT_EQ(platform_.Opened, c.Opened);
    EXPECT_EQ(platform_.Started, c.Launched);
    // Exactly one lookup is expected when the manual is there. When it is missing, the test leaves
    // open whether the window looks for a reader.
    if (c.ManualOnDisc) {
        EXPECT_EQ(platform_.MimeQueries, QStringList{"application/pdf"});
    }
    EXPECT_TRUE(form_->isVisible());
}

const QStringList manualOpened{"./MANUAL/ZORVEK-WIN.pdf"};
// No case puts this file on the disc, yet the start is expected and no missing-file message is,
// unlike with the install button.
const Started readerInstaller{{"./ACR4/Acrobat.exe", {}}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ManualButton,
    ::testing::Values(
        ManualCase{"NoReaderOkInstallsReader", false, true, true, QMessageBox::Ok, true, false, {}, readerInstaller},
        ManualCase{"NoReaderCancelDoesNothing", false, true, true, QMessageBox::Cancel, true, false, {}, {}},
        ManualCase{"NoReaderOtherAnswerInstallsReader", false, true, true, QMessageBox::NoButton, true, false, {},
                   readerInstaller},
        ManualCase{"ReaderOpensManual", true, true, true, QMessageBox::Ok, false, false, manualOpened, {}},
        ManualCase{"ReaderButManualMissingSaysSo", true, false, true, QMessageBox::Ok, false, true, {}, {}},
        ManualCase{"NoReaderAndManualMissingSaysSo", false, false, true, QMessageBox::Ok, false, true, {}, {}},
        ManualCase{"ReaderRefusingManualShowsNothing", true, true, false, QMessageBox::Ok, false, false, manualOpened,
                   {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// Which buttons are gray after each pointer move of one walk across the window.
struct Step {
    // Names the step in failure messages and, when ByText is set, is also the text used to find
    // the position.
    const char* Where;
    bool ByText; // `where` is a text of the window, otherwise `at` is the position
    QPoint At;
    bool InstallGray, ManualGray, ExitGray;
};

// The colors carry over from one step to the next, so the rows cannot be reordered freely. After
// the exit button turns gray, the rule line, the web address and the window frame leave it gray,
// and the logo then clears it. The walk returns to a button before each further place that should
// clear the highlight, since otherwise a place that does nothing would pass too.
TEST_F(InstallMenu, HighlightFollowsThePointerOnlyWhereAHandlerIs)
{
    const Step walk[] = {
        {"install button", false, installButton, true, false, false},
        {"manual button", false, manualButton, false, true, false},
        {"manual button again", false, manualButton + QPoint(40, 5), false, true, false},
        {"manual box frame", false, QPoint(256, 150), false, true, false},
        {"manual button frame", false, QPoint(282, 155), false, true, false},
        {"manual box interior", false, QPoint(270, 210), false, false, false},
        {"exit button", false, exitButton, false, false, true},
        {"exit button frame", false, QPoint(218, 327), false, false, true},
        {"empty contact box", false, QPoint(211, 336), false, false, true},
        {"rule line", false, QPoint(111, 308), false, false, true},
        {"www.ostrel.example", true, {}, false, false, true},
        {"outer window frame", false, QPoint(0, 340), false, false, true},
        {"contact box frame", false, QPoint(9, 300), false, false, true},
        {"logo", false, QPoint(52, 271), false, false, false},
        {"exit button", false, exitButton, false, false, true},
        {"Internet:", true, {}, false, false, false},
        {"exit button", false, exitButton, false, false, true},
        {"Ostrel Communications Corp.", true, {}, false, false, false},
        {"exit button", false, exitButton, false, false, true},
        {"P.O. Box 4410", true, {}, false, false, false},
        {"exit button", false, exitButton, false, false, true},
        {"FAX: (608) 555-0143", true, {}, false, false, false},
        {"install button", false, installButton, true, false, false},
        {"page between the boxes", false, QPoint(252, 150), false, false, false},
        {"install button", false, installButton, true, false, false},
        {"header box interior", false, QPoint(14, 80), false, false, false},
        {"install button", false, installButton, true, false, false},
        {"Ostrel ZORVEK-WIN v2.0.1", true, {}, false, false, false},
        {"manual button", false, manualButton, false, true, false},
        {" Manual", true, {}, false, false, false},
        {"install button", false, installButton, true, false, false},
        {"for Windows", true, {}, false, false, false},
    };
    const QColor enabled(0, 0, 128), grayed(128, 128, 128);
    // All three must start out navy, or the first step could not show a change.
    for (const Panel* button : {form_->ZORVEKWinInstall, form_->ZORVEKWinManual, form_->Exit})
        EXPECT_EQ(button->color(), enabled);
    for (const Step& step : walk) {
        SCOPED_TRACE(step.Where);
        moveTo(step.ByText ? textAt(step.Where) : step.At);
        EXPECT_EQ(form_->ZORVEKWinInstall->color(), step.InstallGray ? grayed : enabled);
        EXPECT_EQ(form_->ZORVEKWinManual->color(), step.ManualGray ? grayed : enabled);
        EXPECT_EQ(form_->Exit->color(), step.ExitGray ? grayed : enabled);
    }
}

} // namespace
} // namespace zorvek::testkit
