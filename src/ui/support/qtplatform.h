/*
 * Declares the Platform implementation that acts on the real desktop through Qt. It has no data
 * members, so one object can serve all windows, and code holding a Platform reference reaches it
 * by virtual dispatch. Its calls need a living QApplication and belong on the main thread.
 */
#pragma once

#include "ui/support/platform.h"

namespace zorvek {

// The real desktop: Qt's message boxes, dialogs, clipboard and process launcher.
class QtPlatform : public Platform {
public:
    MsgAnswer messageBox(QWidget* parent, const QString& text, const QString& caption,
                         MsgIcon icon, MsgButtons buttons) override;
    std::optional<QString> inputBox(QWidget* parent, const QString& caption,
                                    const QString& prompt, const QString& value) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    bool printDialog(QWidget* parent, QPrinter* printer) override;
    // Does not wait for the program to end.
    bool startProgram(const QString& program, const QStringList& arguments) override;
    bool openUrl(const QUrl& url) override;
    QString clipboardText() override;
    void setClipboardText(const QString& text) override;
};

} // namespace zorvek
