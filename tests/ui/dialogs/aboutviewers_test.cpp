// The About box (version line from the build, the web link and the pointer) and the two
// viewers showing rich text.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "codes/richtext.h"
#include "codes/versiontext.h"
#include "shell/startup.h"
#include "support/mainformfixture.h"
#include "ui/dialogs/aboutform.h"
#include "ui/dialogs/textviewer.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

// Runs the About box from its menu item, and the rich-text viewer both built directly on a file
// and as one of the windows CreateWindows makes. The shared fixture supplies the temporary
// directory, the ini file and a fake platform that records opened addresses and messages, so a
// test acts first and reads those records afterwards. A modal box blocks the call that opens it,
// so whatever must happen inside it is queued beforehand. The start-up tests also depend on the
// process's working directory, which has to be set before the windows are created.
TEST_F(MainFormTest, AboutShowsTheBuildsVersionAndTheLinkPutsThePointerBack)
{
    Start();
    auto* about = new TAboutForm(platform_, form_.get());
    form_->SetDialogs(nullptr, about, nullptr);
    // A shape other than the default arrow, so the last check can tell the box's own cursor being
    // kept from a plain reset to the arrow.
    about->setCursor(Qt::CrossCursor);
    QString shown;
    // Queued before the menu item is triggered: the timer fires inside the box's own event loop,
    // and accept() at its end lets trigger() return. Queued after it, the lambda could not run
    // while the box was open.
    QTimer::singleShot(0, about, [&] {
        shown = about->VersionLabel()->text();
        // Makes the link fail. The fake still records the address in Opened, so one click yields
        // both an address and an error message to check.
        platform_.StartSucceeds = false;
        about->Label7Click();
        EXPECT_TRUE(about->isVisible()) << "a failed link leaves the box open";
        about->accept();
    });
    Find("About1")->trigger();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Version "))) << shown.toStdString();
    EXPECT_EQ(shown.toStdString(), VersionText(ProgramVersion()));
    ASSERT_EQ(platform_.Opened.size(), 1u);
    EXPECT_EQ(platform_.Opened[0].toString(), QString::fromLatin1(kMakerWebAddress));
    ASSERT_EQ(platform_.Messages.size(), 1u);
    EXPECT_EQ(platform_.Messages[0].Text, QStringLiteral("Could not open the Ostrel Communications Corp. Website"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    EXPECT_EQ(about->cursor().shape(), Qt::CrossCursor);
}

TEST(TextViewer, ShowsBoldSizesAndParagraphsOfRichText)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("view.dat"));
    {
        // The inner block closes the file at its end, so the text is on disk before the viewer
        // reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // RTF gives \fs in half-points: \fs32 is the 16-point title and \fs20 the 10-point text.
        // The space straight after a control word only ends that word, while the one after "plain"
        // is text, hence the fragment "plain " with its trailing space.
        f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\fs32{\\b Title}\\par\\fs20 plain \\b bold\\b0\\par last}");
    }
    testkit::FakePlatform platform;
    TTextViewer viewer(platform, QStringLiteral("V"), QStringLiteral("T"), file);
    QTextDocument* doc = viewer.Editor()->document();
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("Title\nplain bold\nlast"));
    QTextBlock title = doc->firstBlock();
    QTextCharFormat titleFormat = title.begin().fragment().charFormat();
    EXPECT_EQ(titleFormat.fontWeight(), QFont::Bold);
    EXPECT_EQ(titleFormat.fontPointSize(), 16.0);
    QTextBlock second = title.next();
    // Qt splits a block into fragments where the character format changes, so the second paragraph
    // gives "plain " in normal weight and then "bold".
    auto it = second.begin();
    EXPECT_EQ(it.fragment().text(), QStringLiteral("plain "));
    EXPECT_EQ(it.fragment().charFormat().fontWeight(), QFont::Normal);
    EXPECT_EQ(it.fragment().charFormat().fontPointSize(), 10.0);
    ++it;
    EXPECT_EQ(it.fragment().text(), QStringLiteral("bold"));
    EXPECT_EQ(it.fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(viewer.Editor()->isReadOnly());
}

TEST(TextViewer, ATruncatedTextEndsWithANote)
{
    RichTextLimits small;
    // With a limit of 5, "abcdefghij" is cut after "abcde"; the rest of that line must be missing
    // and the note must stand in the last block.
    small.MaxTextBytes = 5;
    QTextDocument doc;
    ShowRichText(doc, ReadRichText("abcdefghij\nmore", small));
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("abcde"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("fghij")));
    EXPECT_TRUE(doc.lastBlock().text().contains(QStringLiteral("not shown"))) << text.toStdString();
}

// CreateWindows finds its data files by bare name in the working directory, so each test moves
// into the temporary directory first. The old directory is taken when the fixture is built and
// restored in this destructor, which runs before the inherited members are destroyed, so the
// process has left the temporary directory by then.
class StartUpWindows : public MainFormTest {
protected:
    QString cwd_ = QDir::currentPath();
    ~StartUpWindows() override { QDir::setCurrent(cwd_); }
    // An ASSERT that fails in here ends only this helper; the calling test goes on with its
    // failure recorded.
    void Put(const char* name)
    {
        QFile f(dir_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("text\r\n");
    }
};

TEST_F(StartUpWindows, AMissingHotkeysFileEndsStartUpNamingIt)
{
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    WriteIni("");
    // Only hotkeys.dat is left out, so the error has to name that file and not features.dat.
    Put("features.dat");
    try {
        CreateWindows(platform_, ini_);
        FAIL() << "start-up went on without hotkeys.dat";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot open file hotkeys.dat");
    }
}

TEST_F(StartUpWindows, DialogItemsWorkOnceTheWindowsExistAndAnOpenViewerStaysWhereItIs)
{
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    WriteIni("");
    Put("features.dat");
    Put("hotkeys.dat");
    TWindows w = CreateWindows(platform_, ini_);
    for (const char* name : {"Fonts1", "ASCII1", "About1"})
        EXPECT_TRUE(w.MainForm->findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;

    QAction* features = w.MainForm->findChild<QAction*>(QStringLiteral("FeaturesMenu"));
    features->trigger();
    ASSERT_TRUE(w.FeaturesForm->isVisible());
    w.FeaturesForm->move(123, 145);
    // Read back after the move rather than assumed to be (123, 145), since the window system may
    // adjust the position. The second trigger is then compared with where the window really
    // stands.
    const QPoint placed = w.FeaturesForm->pos();
    features->trigger();
    EXPECT_EQ(w.FeaturesForm->pos(), placed);
    EXPECT_TRUE(w.FeaturesForm->isVisible());
}

TEST_F(StartUpWindows, ViewersOpenAtTheTopWithTheirPrintButtonCaptionedAsTheMenuItem)
{
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    WriteIni("");
    // Far more lines than the viewer shows: it could open anywhere.
    QFile f(dir_.filePath(QStringLiteral("features.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 {\\b FEATURES}\\par ");
    for (int i = 0; i < 400; ++i) f.write("line\\par ");
    f.write("}");
    // Closed by hand because f lives until the end of the test; its buffered text must be written
    // out before CreateWindows reads the file.
    f.close();
    Put("hotkeys.dat");
    TWindows w = CreateWindows(platform_, ini_);
    for (TTextViewer* viewer : {static_cast<TTextViewer*>(w.FeaturesForm.get()), static_cast<TTextViewer*>(w.HelpForm.get())}) {
        viewer->show();
        // Lets the pending show and layout events run, so the scroll bar has its real range and
        // value when it is read.
        QApplication::processEvents();
        EXPECT_EQ(viewer->Editor()->textCursor().position(), 0) << viewer->objectName().toStdString();
        EXPECT_EQ(viewer->Editor()->verticalScrollBar()->value(), 0) << viewer->objectName().toStdString();
        // The button belongs to the toolbar and is reached through its action; the cast gives null
        // if the toolbar shows that action with some other widget.
        auto* button = qobject_cast<QToolButton*>(
            viewer->findChild<QToolBar*>()->widgetForAction(viewer->findChild<QAction*>(QStringLiteral("Print1"))));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text().toStdString(), "&Print...");
        // Read to the end and closed: the next opening is at the top again.
        viewer->Editor()->moveCursor(QTextCursor::End);
        // Cursor and scroll bar are both moved off the top, so the zeros after reopening come from
        // the reopening and not from an untouched view.
        viewer->Editor()->verticalScrollBar()->setValue(viewer->Editor()->verticalScrollBar()->maximum());
        viewer->close();
        viewer->show();
        QApplication::processEvents();
        EXPECT_EQ(viewer->Editor()->textCursor().position(), 0) << viewer->objectName().toStdString() << " reopened";
        EXPECT_EQ(viewer->Editor()->verticalScrollBar()->value(), 0) << viewer->objectName().toStdString() << " reopened";
        viewer->close();
    }
    EXPECT_GT(w.FeaturesForm->Editor()->verticalScrollBar()->maximum(), 0) << "the file fits: the test shows nothing";
}

} // namespace
} // namespace zorvek
