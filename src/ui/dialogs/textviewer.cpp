#include "ui/dialogs/textviewer.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QPrinter>
#include <QTextEdit>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QScrollBar>
#include <QToolBar>

#include <stdexcept>

#include "codes/richtext.h"
#include "operator/textfeed.h"
#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"
#include "ui/widgets/toolbaroverflow.h"

namespace zorvek {

void ShowRichText(QTextDocument& document, const RichText& text)
{
    document.clear();
    QTextCursor cursor(&document);
    const QFont base = document.defaultFont();
    bool first = true;
    for (const RichParagraph& paragraph : text.Paragraphs) {
        if (!first) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        first = false;
        for (const RichRun& run : paragraph.Runs) {
            QTextCharFormat format;
            format.setFontWeight(run.Bold ? QFont::Bold : QFont::Normal);
            // Half points, as the file counts them; 0 keeps the viewer's size.
            if (run.HalfPoints > 0) format.setFontPointSize(run.HalfPoints / 2.0);
            else format.setFontPointSize(base.pointSizeF() > 0 ? base.pointSizeF() : 10.0);
            cursor.insertText(FromLatin1(run.Text), format);
        }
    }
    if (text.Truncated) {
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        QTextCharFormat note;
        note.setFontItalic(true);
        cursor.insertText(QStringLiteral("(The file is too large; the rest is not shown.)"), note);
    }
}

TTextViewer::TTextViewer(Platform& platform, const QString& objectName, const QString& title,
                         const QString& fileName)
    : QMainWindow(nullptr), platform_(platform), Editor_(new QTextEdit(this))
{
    setObjectName(objectName);
    setWindowTitle(title);

    auto* print = new QAction(QStringLiteral("&Print..."), this);
    print->setObjectName(QStringLiteral("Print1"));
    // A tool button shows the icon text, which Qt derives without "..." unless it is given.
    print->setIconText(print->text());
    auto* exit = new QAction(QStringLiteral("E&xit"), this);
    connect(print, &QAction::triggered, this, [this] { Guarded(platform_, this, [this] { Print1Click(); }); });
    connect(exit, &QAction::triggered, this, &TTextViewer::Exit1Click);
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(print);
    file->addSeparator();
    file->addAction(exit);
    QToolBar* tools = addToolBar(QStringLiteral("Print"));
    tools->setMovable(false);
    tools->setStyleSheet(QStringLiteral("QToolBar { border-bottom: 1px solid black; }"));
    tools->addAction(print);
    // Worked from the keyboard as File > Print...; the tool button itself takes no focus.
    tools->widgetForAction(print)->setObjectName(QStringLiteral("PrintButton"));
    NameToolBarOverflow(tools);

    // Our own reader: Qt reads no RTF, and a huge or broken file must not hang the window;
    // a file beyond a sane size, a pipe or a device is refused like a missing one.
    std::string bytes;
    const TextFileStatus status = ReadTextFileBytes(QFile::encodeName(fileName).toStdString(), bytes, kViewerFileMaxBytes);
    if (status == TextFileStatus::TooLarge)
        throw std::runtime_error("Cannot open file " + Latin1(fileName) + " (larger than 1 MB)");
    if (status != TextFileStatus::Ok) throw std::runtime_error("Cannot open file " + Latin1(fileName));
    ShowRichText(*Editor_->document(), ReadRichText(bytes));
    // The text was laid in behind the view's caret, which moved along to the end: the viewer
    // opens at the title.
    Editor_->moveCursor(QTextCursor::Start);
    Editor_->setFrameShape(QFrame::NoFrame);
    Editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor_->setStyleSheet(QStringLiteral("QTextEdit { background: rgb(255, 255, 153); }"));
    Editor_->setReadOnly(true);
    Editor_->setAccessibleName(title);
    setCentralWidget(Editor_);
    resize(560, 420);
}

// Each showing starts at the top, wherever the reader left it the last time.
void TTextViewer::showEvent(QShowEvent* event)
{
    Editor_->moveCursor(QTextCursor::Start);
    Editor_->verticalScrollBar()->setValue(Editor_->verticalScrollBar()->minimum());
    Editor_->horizontalScrollBar()->setValue(Editor_->horizontalScrollBar()->minimum());
    QMainWindow::showEvent(event);
}

void TTextViewer::Print1Click()
{
    static const QString failed = QStringLiteral("Error Printing...\r\n Please, Check Printer Installation");
    QPrinter printer;
    if (!printer.isValid()) {
        platform_.messageBox(this, failed, QString::fromLatin1(kApplicationTitle), MsgIcon::None, MsgButtons::Ok);
        return;
    }
    if (!platform_.printDialog(this, &printer)) return;
    printer.setDocName(QString());
    Editor_->print(&printer);
    if (printer.printerState() == QPrinter::Error)
        platform_.messageBox(this, failed, QString::fromLatin1(kApplicationTitle), MsgIcon::None, MsgButtons::Ok);
}

void TTextViewer::Exit1Click() { hide(); }

TFeaturesForm::TFeaturesForm(Platform& platform)
    : TTextViewer(platform, QStringLiteral("FeaturesForm"), QStringLiteral("ZORVEK-Win Features"),
                  QStringLiteral("features.dat"))
{
}

THelpForm::THelpForm(Platform& platform)
    : TTextViewer(platform, QStringLiteral("HelpForm"), QStringLiteral("ZORVEK-Win Help"),
                  QStringLiteral("hotkeys.dat"))
{
}

} // namespace zorvek
