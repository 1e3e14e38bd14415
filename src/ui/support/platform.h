#pragma once
// Everything that would block a test or touch the desktop goes through this interface:
// the terminal uses QtPlatform, tests a scripted fake that answers and records.

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QUrl;
class QWidget;

namespace zorvek {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class Platform {
public:
    virtual ~Platform() = default;

    virtual MsgAnswer messageBox(QWidget* parent, const QString& text, const QString& caption,
                                 MsgIcon icon, MsgButtons buttons) = 0;
    // The one-line input box; nullopt when cancelled.
    virtual std::optional<QString> inputBox(QWidget* parent, const QString& caption,
                                            const QString& prompt, const QString& value) = 0;
    // File dialogs; an empty name means cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    // The print dialog on `printer`; true when the operator confirmed.
    virtual bool printDialog(QWidget* parent, QPrinter* printer) = 0;
    // Starts a program with an argument list, never through a shell.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString& text) = 0;
};

} // namespace zorvek
