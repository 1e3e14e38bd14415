/*
 * Carries out the Platform calls with Qt's widgets and desktop services. Nothing is kept between
 * calls: a dialog is built, run until the operator answers, and its result turned into the
 * interface's own types. Callers therefore stand still at a dialog call, though the program's
 * events go on.
 */
#include "ui/support/qtplatform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QUrl>

namespace zorvek {

MsgAnswer QtPlatform::messageBox(QWidget* parent, const QString& text, const QString& caption,
                                 MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box(parent);
    // Texts carry file names and "<filename>": never let them be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(caption);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // exec() runs its own event loop, so timers and posted events can run other handlers before
    // the answer is back. Escape presses the button Qt picks for it: OK when it stands alone, No
    // in a Yes/No box, Cancel where there is one.
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Ok: return MsgAnswer::Ok;
    default: return MsgAnswer::Cancel;  // Escape or the close box
    }
}

std::optional<QString> QtPlatform::inputBox(QWidget* parent, const QString& caption,
                                            const QString& prompt, const QString& value)
{
    bool ok = false;
    QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    // ok separates the two empty cases: OK on an emptied line returns an empty string, Cancel
    // returns nullopt.
    if (!ok) return std::nullopt;
    return text;
}

QString QtPlatform::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtPlatform::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter)
{
    // With no options passed, Qt's dialog itself asks before an existing file is accepted.
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

bool QtPlatform::printDialog(QWidget* parent, QPrinter* printer)
{
    // The dialog works on the caller's printer, so the confirmed choices are found in that object
    // afterwards.
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPlatform::startProgram(const QString& program, const QStringList& arguments)
{
    // True means only that the program was launched; it runs on by itself, even after this one
    // ends. An argument with spaces stays one argument.
    return QProcess::startDetached(program, arguments);
}

bool QtPlatform::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

// Empty also when the clipboard holds something other than text.
QString QtPlatform::clipboardText() { return QApplication::clipboard()->text(); }

void QtPlatform::setClipboardText(const QString& text) { QApplication::clipboard()->setText(text); }

} // namespace zorvek
