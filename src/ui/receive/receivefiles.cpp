/*
 * Saves the receive pane's text once, runs a continuous capture to a file, and prints the pane.
 * Each command asks the operator through the platform's dialogs first, and a cancelled dialog ends
 * it with nothing done. The capture object is shared by reference and holds the running state, so
 * one menu command both starts and stops it, and the item's caption follows.
 */
#include "ui/receive/receivefiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include "receive/continuouscapture.h"
#include "system/textfile.h"
#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"
#include "ui/widgets/paneedit.h"

namespace zorvek {

namespace {

const QString kTextFilter = QStringLiteral("Text files (*.txt)");

// Encodes the name the way Qt does for the local file system, since the file code takes plain byte
// strings.
std::string FileSystemName(const QString& name) { return QFile::encodeName(name).toStdString(); }

} // namespace

TReceiveFiles::TReceiveFiles(Platform& platform, TPaneEdit* memo, ContinuousCapture& capture, QWidget* window)
    : platform_(platform), memo_(memo), capture_(capture), window_(window)
{
}

QString TReceiveFiles::ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString TReceiveFiles::DialogTitle(const char* what)
{
    return QStringLiteral("Save ") + QString::fromLatin1(kApplicationTitle).toUpper() + QLatin1Char(' ') +
           QString::fromLatin1(what);
}

void TReceiveFiles::SaveReceiveClick()
{
    const QString name = platform_.saveFileName(window_, DialogTitle("Receive As"), ProgramFolder(), kTextFilter);
    if (name.isEmpty()) return;
    WriteTextFile(FileSystemName(name), Latin1(memo_->LineText()));
}

// Does nothing when no capture runs, so it may be called at any time. The caption is reset before
// the warning box, so it is already right while the operator reads it.
void TReceiveFiles::StopCapture()
{
    if (!capture_.ContinuousSaving()) return;
    const std::string unwritten = capture_.Stop();
    if (SaveContinuous_) SaveContinuous_->setText(QStringLiteral("Save Continuous"));
    if (!unwritten.empty())
        platform_.messageBox(window_, QString::fromLocal8Bit(unwritten.c_str()), QString::fromLatin1(kApplicationTitle),
                             MsgIcon::Warning, MsgButtons::Ok);
}

void TReceiveFiles::SaveContinuousClick()
{
    // While a capture runs, the same command means stop, and no file is asked for.
    if (capture_.ContinuousSaving()) {
        StopCapture();
        return;
    }
    QString name =
        platform_.saveFileName(window_, DialogTitle("Receive Continuous As"), ProgramFolder(), kTextFilter);
    if (name.isEmpty()) return;
    // Only the last path component is searched, so a dot in a folder name does not count:
    // "logs.2/rx" becomes "logs.2/rx.txt", while "rx.log" stays.
    if (!QFileInfo(name).fileName().contains(QLatin1Char('.'))) name += QStringLiteral(".txt");

    if (SaveContinuous_) SaveContinuous_->setText(QStringLiteral("Stop Continuous"));
    capture_.Start(FileSystemName(name));
    // The capture has already been started when this question appears; the answer is handed over
    // afterwards, and anything but Yes means no increment.
    const MsgAnswer answer = platform_.messageBox(
        window_, QStringLiteral("Auto-Increment the file name upon receipt of NNNN? \n\nExample: <filename>(000).txt\n\n"),
        QStringLiteral("Auto-Increment Save?"), MsgIcon::None, MsgButtons::YesNo);
    capture_.ChooseAutoIncrement(answer == MsgAnswer::Yes);
}

void TReceiveFiles::PrintReceive1Click()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString());
    if (!platform_.printDialog(window_, &printer)) return;
    // Without a printer Qt prints to PDF, which needs a file; it would fail without a word.
    const bool canStart = printer.isValid() &&
                          !(printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty());
    if (canStart) memo_->print(&printer);
    // The printer's state tells of a failure only after print() has run; a printer that could not
    // start gets the same message.
    if (!canStart || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        platform_.messageBox(window_, QStringLiteral("Error Printing...\r\n Please, Check Printer Installation"),
                             QString::fromLatin1(kApplicationTitle), MsgIcon::None, MsgButtons::Ok);
    }
}

} // namespace zorvek
