/*
 * Stands in for the desktop so that ui code runs without opening real dialogs or programs. A test
 * fills the answer queues and success flags first, runs the code, then reads the recorded calls.
 * Message boxes, input boxes and file dialogs each record the request, then take the front entry
 * of their queue or fall back to a default when it is empty. Nothing is reset between calls, so
 * records build up for the object's lifetime.
 */
#pragma once
// A scripted desktop for ui tests: answers questions from a queue and records what was
// shown, started and put on the clipboard.

#include <QPrinter>
#include <QUrl>

#include <deque>
#include <vector>

#include "ui/support/platform.h"

namespace zorvek::testkit {

struct ShownMessage {
    QString Text;
    QString Caption;
    MsgIcon Icon;
    MsgButtons Buttons;
};

struct ShownInputBox {
    QString Caption;
    QString Prompt;
    QString Value;
};

struct ShownFileDialog {
    QString Caption;
    QString Dir;
    QString Filter;
};

class FakePlatform : public Platform {
public:
    // Answers for message boxes, in order; when empty, boxes answer Ok / Yes.
    std::deque<MsgAnswer> Answers;
    // An entry of nullopt and an empty queue give the same result, no value; an entry holding an
    // empty string is still a value.
    std::deque<std::optional<QString>> Inputs;
    // Open and save dialogs draw from this one queue, so names must be queued in the order the
    // dialogs appear, whichever kind they are. Once it is empty, a dialog returns a null string.
    std::deque<QString> FileNames;
    bool PrintAccepted = true;
    bool StartSucceeds = true;
    // The desktop's opener; false as on a desktop without one (no xdg-utils).
    bool OpenUrlSucceeds = true;

    std::vector<ShownMessage> Messages;
    std::vector<ShownInputBox> InputBoxes;
    std::vector<ShownFileDialog> FileDialogs;
    std::vector<std::pair<QString, QStringList>> Started;
    std::vector<QUrl> Opened;
    QString Clipboard;

    MsgAnswer messageBox(QWidget*, const QString& text, const QString& caption, MsgIcon icon,
                         MsgButtons buttons) override
    {
        // Recorded before the answer is chosen, so the box is listed whatever it answers. A queued
        // answer is returned as it is, without checking that the box offers such a button.
        Messages.push_back({text, caption, icon, buttons});
        if (!Answers.empty()) {
            MsgAnswer a = Answers.front();
            Answers.pop_front();
            return a;
        }
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes
                                                                                  : MsgAnswer::Ok;
    }
    std::optional<QString> inputBox(QWidget*, const QString& caption, const QString& prompt,
                                    const QString& value) override
    {
        InputBoxes.push_back({caption, prompt, value});
        std::optional<QString> v;
        if (!Inputs.empty()) {
            // v starts without a value, so the swap moves the queued entry out and leaves an empty
            // one to be popped.
            v.swap(Inputs.front());
            Inputs.pop_front();
        }
        return v;
    }
    QString openFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter) override
    {
        FileDialogs.push_back({caption, dir, filter});
        return nextFile();
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter) override
    {
        FileDialogs.push_back({caption, dir, filter});
        return nextFile();
    }
    bool printDialog(QWidget*, QPrinter*) override { return PrintAccepted; }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        Started.emplace_back(program, arguments);
        return StartSucceeds;
    }
    bool openUrl(const QUrl& url) override
    {
        Opened.push_back(url);
        // Needs both flags: with StartSucceeds false this fails even while OpenUrlSucceeds is
        // true. The address is recorded either way.
        return StartSucceeds && OpenUrlSucceeds;
    }
    QString clipboardText() override { return Clipboard; }
    void setClipboardText(const QString& text) override { Clipboard = text; }

    QStringList messageTexts() const
    {
        QStringList l;
        for (const auto& m : Messages) l << m.Text;
        return l;
    }

private:
    QString nextFile()
    {
        if (FileNames.empty()) return {};
        QString f = FileNames.front();
        FileNames.pop_front();
        return f;
    }
};

} // namespace zorvek::testkit
