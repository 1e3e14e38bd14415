// Start-up and exit of the main window against real INI files in a temporary folder.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "receive/continuouscapture.h"
#include "settings/convert.h"
#include "settings/inifile.h"
#include "shell/startup.h"
#include "support/fakeplatform.h"
#include "ui/dialogs/aboutform.h"
#include "ui/dialogs/asciioptform.h"
#include "ui/dialogs/fontform.h"
#include "ui/hereis/hereistoolbar.h"
#include "ui/main/mainform.h"
#include "ui/receive/receivepane.h"
#include "ui/widgets/paneedit.h"
#include "ui/dialogs/sendfiledlg.h"
#include "ui/dialogs/textviewer.h"

namespace zorvek {
namespace {

using testkit::FakePlatform;

// Runs the main window from construction through start-up to its close event, and judges the
// result in three places: the widgets, the messages the fake platform recorded, and the INI file
// read back from disk. A test writes the INI text first, because the values reach the form during
// start-up. It then starts the form, sets the answers for the coming questions, sends the close
// and reads keys back. The form and the test share one fake platform, so its message list keeps
// growing through a test unless the test clears it.
class MainFormLifecycle : public ::testing::Test {
protected:
    // Must stay declared ahead of ini_, whose initialiser calls it: members are initialised in the
    // order of declaration. The folder and what is in it go away with the fixture, so no test sees
    // another's INI file.
    QTemporaryDir dir_;
    QString ini_ = dir_.filePath(QStringLiteral("zorvek.ini"));
    // As a fixture member it outlives the forms, which the tests hold as locals and which go on
    // using it until they are destroyed.
    FakePlatform platform_;

    // Opening with WriteOnly truncates, so the text replaces an earlier file whole. The QFile
    // closes when it leaves scope, which puts the bytes on disk before a form started afterwards
    // reads them.
    void WriteIni(const QByteArray& text)
    {
        QFile f(ini_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Construction and start-up are two steps; a test that has to look or hook in between them
    // builds the form itself instead.
    std::unique_ptr<TMainForm> Start()
    {
        auto form = std::make_unique<TMainForm>(platform_, ini_);
        form->RunStartUp();
        return form;
    }
    // Reads the file anew at each call, so it tells what was saved and not what the form holds. A
    // result of "<missing>" means the key is not there, which keeps an absent key apart from one
    // with an empty value.
    std::string Ini(const char* section, const char* key)
    {
        return GetStringFromIniFile(ini_.toStdString(), section, key, "<missing>");
    }
    // Closes through the window system's path and returns whether the window agreed.
    static bool Close(TMainForm& form)
    {
        // A QCloseEvent starts out accepted, so false means that the window called ignore on it.
        // sendEvent returns only after the handler is done, with questions answered and files
        // written. Unlike QWidget::close it does not hide the window, and the form stays alive for
        // further checks or a second close.
        QCloseEvent event;
        QCoreApplication::sendEvent(&form, &event);
        return event.isAccepted();
    }
};

TEST_F(MainFormLifecycle, FirstStartWithoutFileWarnsNamesTheCallAndYesCreatesTheFile)
{
    // No WriteIni before this: the file is absent, which is what the first message is about.
    auto form = Start();
    ASSERT_FALSE(platform_.Messages.empty());
    EXPECT_EQ(platform_.Messages[0].Text, QStringLiteral("Cannot open file ") + ini_);
    EXPECT_EQ(platform_.Messages[0].Caption, QStringLiteral("ZORVEK-Win"));
    EXPECT_EQ(platform_.Messages[0].Icon, MsgIcon::Warning);
    EXPECT_EQ(platform_.Messages[0].Buttons, MsgButtons::Ok);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ZORVEK-Win - CALL NOT SET"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->text(),
                  QStringLiteral("PANEL %1").arg(i + 1));

    // The answer has to be in place before the close, because the question is asked and answered
    // inside that call.
    platform_.Answers = {MsgAnswer::Yes};
    EXPECT_TRUE(Close(*form));
    // The warning from start-up is still in the list, so the question is taken from the end and
    // not from index 0.
    const testkit::ShownMessage& question = platform_.Messages.back();
    EXPECT_EQ(question.Text, QStringLiteral("Save Current Settings?"));
    EXPECT_EQ(question.Caption, QStringLiteral("ZORVEK-WIN"));
    EXPECT_EQ(question.Buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(question.Icon, MsgIcon::Question);
    EXPECT_EQ(Ini("Settings", "MyCall"), "CALL NOT SET");
    // The placement depends on the screen and the window system, so these keys are only checked
    // for being there.
    for (const char* key : {"MainTop", "MainLeft", "MainWidth", "MainHeight", "TransmitHeight", "HereISTop", "HereISLeft"})
        EXPECT_NE(Ini("Persistant", key), "<missing>") << key;
    // Two sections have a key named ECHO: under TX Control it is the switch, under Display a
    // colour. A save that mixed up the sections would show here.
    EXPECT_EQ(Ini("TX Control", "ECHO"), "OFF");
    EXPECT_EQ(Ini("Display", "ECHO"), "Red");
    EXPECT_EQ(Ini("Ports", "COM1"), "/dev/ttyS0");
    // No port can be open, so Baudot falls back to ASCII and is saved so.
    EXPECT_EQ(Ini("Settings", "Code"), "ASCII");
}

// Both answers leave the disk untouched; what tells them apart is whether the close event was
// accepted. The same form takes both closes, which also shows that a refused close leaves it able
// to ask again.
TEST_F(MainFormLifecycle, NoClosesWithoutWritingAndCancelKeepsRunning)
{
    auto form = Start();
    platform_.Answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(Close(*form));
    // Also proves that start-up alone does not create the missing file.
    EXPECT_FALSE(QFile::exists(ini_));

    platform_.Answers = {MsgAnswer::No};
    EXPECT_TRUE(Close(*form));
    EXPECT_FALSE(QFile::exists(ini_));
}

TEST_F(MainFormLifecycle, LoadedValuesAreNormalisedWhenAppliedAndSavedSo)
{
    // Each value is one that cannot stay as written: 46 is not in the rate table and becomes 45,
    // BAUDOT without a port becomes ASCII, lower-case char is saved as CHAR, and lower-case on
    // does not count as ON, so the echo is saved as OFF.
    WriteIni("[Settings]\r\nMyCall=DL1ABC\r\nRate=46\r\nCode=BAUDOT\r\n"
             "[TX Control]\r\nComPort=0\r\nMode=char\r\nECHO=on\r\n");
    auto form = Start();
    // None of these corrections brings up a message, unlike a number that cannot be converted.
    EXPECT_TRUE(platform_.Messages.empty()) << platform_.messageTexts().join('|').toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ZORVEK-Win - DL1ABC"));
    EXPECT_TRUE(Close(*form));  // the fake answers Yes
    EXPECT_EQ(Ini("Settings", "Rate"), "45");
    EXPECT_EQ(Ini("Settings", "Code"), "ASCII");
    EXPECT_EQ(Ini("TX Control", "Mode"), "CHAR");
    EXPECT_EQ(Ini("TX Control", "ECHO"), "OFF");
}

TEST_F(MainFormLifecycle, AHugeSavedSizeStillShowsTheWindowWhollyOnTheScreen)
{
    // The size is far larger than a screen and the position lies far off it in both directions, so
    // size and place must both be corrected; mending one alone would still leave part of the
    // window outside.
    WriteIni("[Persistant]\r\nMainWidth=100000\r\nMainHeight=100000\r\nMainTop=90000\r\nMainLeft=-90000\r\n");
    auto form = Start();
    // The frame's title bar and borders are only known once the window system has the window, so
    // the geometry is read after showing.
    form->show();
    ASSERT_NE(form->screen(), nullptr);
    // The available geometry leaves out space taken by task bars and docks, which makes this
    // stricter than fitting the whole screen.
    const QRect area = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                                      << " on " << area.width() << "x" << area.height();
    form->hide();
}

TEST_F(MainFormLifecycle, EachNonNumberTakesItsDefaultWithItsErrorAndTheRestLoadsAndIsSavedBack)
{
    // The good IdleCountMax stands between the two bad numbers, and a colour follows in a later
    // section, so a load that stopped at the first error would lose them. The value 9x begins with
    // a digit to show that a number is taken whole or not at all: it gives the default 200, not 9.
    WriteIni("[Settings]\r\nMyCall=DL1ABC\r\nRate=75\r\n[TX Control]\r\nComPort=abc\r\nIdleCountMax=7\r\n"
             "PTTOnDelay=9x\r\n[Display]\r\nReceive=Navy\r\n");
    auto form = Start();
    ASSERT_EQ(platform_.Messages.size(), 2u) << platform_.messageTexts().join('|').toStdString();
    EXPECT_EQ(platform_.Messages[0].Text, QStringLiteral("'abc' is not a valid integer value"));
    EXPECT_EQ(platform_.Messages[0].Icon, MsgIcon::Error);
    EXPECT_EQ(platform_.Messages[1].Text, QStringLiteral("'9x' is not a valid integer value"));
    EXPECT_EQ(form->Settings().MyCall, "DL1ABC");
    EXPECT_EQ(form->Settings().Rate, "75");
    EXPECT_EQ(form->Settings().ComPort, 0);
    EXPECT_EQ(form->Settings().PTTOnDelay, 200);
    EXPECT_EQ(form->Settings().IdleCountMax, 7);
    // Creation ran to its end.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ZORVEK-Win - DL1ABC"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("StatusPanel0"))->text(), QStringLiteral("PANEL 1"));

    // Yes at exit writes back what the file held, the bad values as their defaults.
    platform_.Messages.clear();
    EXPECT_TRUE(Close(*form));
    // The list was cleared before the close, so a count of one means that saving the replaced
    // values raised no second round of conversion errors.
    EXPECT_EQ(platform_.Messages.size(), 1u) << "only the question";
    EXPECT_EQ(Ini("Settings", "Rate"), "75");
    EXPECT_EQ(Ini("TX Control", "IdleCountMax"), "7");
    EXPECT_EQ(Ini("TX Control", "ComPort"), "0");
    EXPECT_EQ(Ini("TX Control", "PTTOnDelay"), "200");
    EXPECT_EQ(Ini("Display", "Receive"), "Navy");
}

TEST_F(MainFormLifecycle, ASaveThatFailsIsToldOnceAtExitNamingTheFile)
{
    // A readable file first, so that start-up is silent and each message counted later belongs to
    // the exit.
    WriteIni("[Settings]\r\nMyCall=DL1ABC\r\n");
    auto form = Start();
    ASSERT_TRUE(platform_.Messages.empty());
    // The file turns into a folder: it can be neither read nor replaced.
    ASSERT_TRUE(QFile::remove(ini_));
    ASSERT_TRUE(QDir().mkdir(ini_));
    platform_.Answers = {MsgAnswer::Yes};
    // The close is accepted although the save failed: the operator is told, but is not kept in the
    // program.
    EXPECT_TRUE(Close(*form));
    // Index 0 is the question whether to save, index 1 the warning about the failed save.
    ASSERT_EQ(platform_.Messages.size(), 2u) << platform_.messageTexts().join('|').toStdString();
    EXPECT_EQ(platform_.Messages[1].Icon, MsgIcon::Warning);
    EXPECT_TRUE(platform_.Messages[1].Text.contains(ini_)) << platform_.Messages[1].Text.toStdString();
    // Asked directly, the save reports its failure through the return value as well. The folder is
    // still in the way, so this attempt fails too.
    EXPECT_FALSE(form->SaveSettings());
}

// Exit tries a running capture's file once more: nothing it holds goes without a word.
TEST_F(MainFormLifecycle, ExitWritesWhatACaptureStillHoldsOrSaysItCouldNot)
{
    // The two rounds differ only in whether the obstacle is gone by the time of the close. Each
    // uses its own file name, because the folder of the first round stays in place.
    for (const bool stillBlocked : {true, false}) {
        WriteIni("[Settings]\r\nMyCall=DL1ABC\r\n");
        auto form = Start();
        const QString file = dir_.filePath(stillBlocked ? QStringLiteral("blocked.txt") : QStringLiteral("freed.txt"));
        platform_.FileNames = {file};
        platform_.Answers = {MsgAnswer::No};  // one file, not numbered
        form->ReceivePane().SaveContinuousClick();
        ASSERT_TRUE(form->ReceivePane().Capture().ContinuousSaving());
        // mkdir fails on a path that exists, so its success also shows that starting the capture
        // has not created the file yet.
        ASSERT_TRUE(QDir().mkdir(file));  // the capture file cannot be written
        form->ReceivePane().ShowReceivedText("LAST WORDS\r\n");
        // Lets pending work run while the path is still blocked. The text therefore meets the
        // obstacle before the exit does.
        QCoreApplication::processEvents();
        if (!stillBlocked) {
            ASSERT_TRUE(QDir().rmdir(file));
        }
        // Drops whatever was said up to here, so the counts below cover the exit alone.
        platform_.Messages.clear();

        platform_.Answers = {MsgAnswer::No};  // do not save the settings
        EXPECT_TRUE(Close(*form));
        EXPECT_FALSE(form->ReceivePane().Capture().ContinuousSaving());
        const QStringList texts = platform_.messageTexts();
        // Blocked gives two messages, the settings question and then one naming the capture file.
        // Freed gives the question only, and the file must hold the text exactly once, with its CR
        // LF intact.
        if (stillBlocked) {
            ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
            EXPECT_TRUE(texts[1].contains(file)) << texts[1].toStdString();
        } else {
            EXPECT_EQ(texts.size(), 1) << texts.join('|').toStdString();
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_EQ(written.readAll(), QByteArray("LAST WORDS\r\n"));
        }
    }
}

// A transmitter keyed at start-up waits PTTOnDelay before the first character; the program's
// window is on the screen during that wait, and a close asked for then does not run the exit
// steps on a half-made window.
TEST_F(MainFormLifecycle, TheWindowShowsBeforeAKeyedStartUpWaitsOutPTTOnDelay)
{
    // Continuous keying with transmit enabled on the loop port keys the transmitter during
    // start-up, and the 400 makes the wait long enough for the timer below to act inside it.
    WriteIni("[TX Control]\r\nComPort=1\r\nTXMode=CONT\r\nTXEnabled=ON\r\nCTS=IGNORE\r\n"
             "PTTOnDelay=400\r\nPTTOffDelay=0\r\n[Settings]\r\nCode=ASCII\r\nRate=9600\r\n"
             "[Ports]\r\nCOM1=loop\r\n");
    // Built directly and not through Start, because the timer has to be connected and running
    // before start-up begins.
    TMainForm form(platform_, ini_);
    bool startingUp = true;
    bool visibleInTheWait = false;
    bool closedInTheWait = false;
    int served = 0;  // events served during start-up: told when the window never showed in them
    // Asks at every turn of the events served during start-up, so a slow machine that reaches
    // the wait late still asks inside it.
    QTimer poll;
    // A zero interval fires once per turn of the event loop, so the check runs as often as
    // start-up serves events.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        if (!startingUp) return;
        ++served;
        // Keyed: inside the wait of PTTOnDelay before the first idle character.
        if (!form.isVisible() || !form.TransmitStateOf().PTTApplied) return;
        visibleInTheWait = true;
        // Stopped ahead of the close, so that exactly one close is asked for.
        poll.stop();
        // close() hides the window if the request is accepted; still being visible afterwards is
        // the proof that it was refused.
        form.close();
        closedInTheWait = !form.isVisible();
    });
    poll.start();
    form.RunStartUp(/*showOncePlaced=*/true);
    startingUp = false;
    poll.stop();
    EXPECT_TRUE(visibleInTheWait) << "the window waited for the keying delay before showing (" << served
                                  << " turns of events served while starting up)";
    EXPECT_FALSE(closedInTheWait);
    EXPECT_TRUE(platform_.Messages.empty()) << "no question while starting up";
    EXPECT_TRUE(form.isVisible());
}

TEST_F(MainFormLifecycle, WindowsAreCreatedInOrderAndAMissingViewerFileEndsStartUp)
{
    // The viewer files are written to the temporary folder and looked up through the current one.
    // That setting belongs to the whole process, so the old folder is kept and put back at the
    // end.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    // Neither viewer file exists yet. The exception shows that start-up ends here instead of going
    // on with an empty viewer.
    EXPECT_THROW(CreateWindows(platform_, ini_), std::runtime_error);

    for (const char* name : {"features.dat", "hotkeys.dat"}) {
        QFile f(dir_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The closing line break is written on purpose: the viewer's text is expected below as "F1
        // Help" without it.
        f.write("F1  Help\r\n");
    }
    TWindows w = CreateWindows(platform_, ini_);
    ASSERT_TRUE(w.MainForm && w.FeaturesForm && w.HelpForm);
    EXPECT_EQ(w.FontForm->windowTitle(), QStringLiteral("Font Configuration"));
    EXPECT_EQ(w.AboutForm->windowTitle(), QStringLiteral("About ZORVEK/Win"));
    EXPECT_EQ(w.SendFileDlg->windowTitle(), QStringLiteral("Sending..."));
    EXPECT_EQ(w.ASCIIOptForm->windowTitle(), QStringLiteral("ASCII Options"));
    EXPECT_EQ(w.FeaturesForm->windowTitle(), QStringLiteral("ZORVEK-Win Features"));
    EXPECT_EQ(w.HelpForm->windowTitle(), QStringLiteral("ZORVEK-Win Help"));
    EXPECT_EQ(w.HelpForm->Editor()->toPlainText(), QStringLiteral("F1  Help"));
    EXPECT_TRUE(w.HelpForm->Editor()->isReadOnly());
    QDir::setCurrent(cwd);
}

} // namespace
} // namespace zorvek

namespace zorvek {
namespace {

TEST_F(MainFormLifecycle, DisplaySettingsReachThePanes)
{
    // Receive and Transmit are the backgrounds, checked as the palette's Base, and the names
    // ending in Text are the letters, checked as its Text. The four colours differ, so a swapped
    // pane or role cannot pass: Navy must arrive as 0, 0, 128 in the receive pane's Base.
    WriteIni("[Display]\r\nReceive=Navy\r\nReceiveText=Yellow\r\nTransmit=Silver\r\nTransmitText=Maroon\r\n"
             "ReceiveFont=DejaVu Sans Mono\r\nReceiveFontSize=14\r\nTransmitFontSize=9\r\n");
    auto form = Start();
    EXPECT_EQ(form->findChild<TPaneEdit*>(QStringLiteral("ReceiveMemo"))->palette().color(QPalette::Base), QColor(0, 0, 128));
    EXPECT_EQ(form->findChild<TPaneEdit*>(QStringLiteral("ReceiveMemo"))->palette().color(QPalette::Text), QColor(255, 255, 0));
    EXPECT_EQ(form->findChild<TPaneEdit*>(QStringLiteral("TransmitMemo"))->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(form->findChild<TPaneEdit*>(QStringLiteral("TransmitMemo"))->palette().color(QPalette::Text), QColor(128, 0, 0));
    EXPECT_EQ(form->findChild<TPaneEdit*>(QStringLiteral("ReceiveMemo"))->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(form->findChild<TPaneEdit*>(QStringLiteral("ReceiveMemo"))->font().pointSize(), 14);
    EXPECT_EQ(form->findChild<TPaneEdit*>(QStringLiteral("TransmitMemo"))->font().pointSize(), 9);
}

TEST_F(MainFormLifecycle, AFontSizeThatIsNoNumberIsTheConversionErrorAndTakesItsDefault)
{
    // One bad size and one good one: the pane with the bad size falls back to 10, while the other
    // must still get its 14.
    WriteIni("[Display]\r\nReceiveFontSize=big\r\nTransmitFontSize=14\r\n");
    auto form = Start();
    ASSERT_EQ(platform_.Messages.size(), 1u);
    EXPECT_EQ(platform_.Messages[0].Text, QStringLiteral("'big' is not a valid integer value"));
    // The rest of start-up ran: the other size, the status texts, the RY line.
    EXPECT_EQ(form->Settings().ReceiveFontSize, "10");
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("ReceiveMemo"))->font().pointSize(), 10);
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("TransmitMemo"))->font().pointSize(), 14);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("StatusPanel0"))->text(), QStringLiteral("PANEL 1"));
    platform_.Answers = {MsgAnswer::Yes};
    EXPECT_TRUE(Close(*form));
    EXPECT_EQ(Ini("Display", "ReceiveFontSize"), "10");
    EXPECT_EQ(Ini("Display", "TransmitFontSize"), "14");
    // The new form is started before the assignment destroys the old one. It reads the file just
    // saved, where "big" has become 10.
    form = Start();
    // The list was not cleared: one conversion error from the first start and one question at exit
    // make two. A third would mean that the bad value had survived the save.
    EXPECT_EQ(platform_.Messages.size(), 2u) << "only the question at exit";
}

} // namespace
} // namespace zorvek

namespace zorvek {
namespace {

// The bar is attached but never shown, so the place saved must be the one loaded from the file and
// not wherever the hidden widget happens to be.
TEST_F(MainFormLifecycle, AHiddenHereIsBarKeepsItsPlaceThroughASave)
{
    WriteIni("[Persistant]\r\nHereISTop=123\r\nHereISLeft=456\r\n");
    auto form = Start();
    // Declared after the form and so destroyed before it, while the form it refers to still
    // exists.
    THereIsToolBar bar(platform_, *form, form.get());
    form->SetHereIsToolBar(&bar);
    EXPECT_TRUE(form->SaveSettings());
    EXPECT_EQ(Ini("Persistant", "HereISTop"), "123");
    EXPECT_EQ(Ini("Persistant", "HereISLeft"), "456");
}

} // namespace
} // namespace zorvek
