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
    QString text;
    QString caption;
    MsgIcon icon;
    MsgButtons buttons;
};

struct ShownInputBox {
    QString caption;
    QString prompt;
    QString value;
};

struct ShownFileDialog {
    QString caption;
    QString dir;
    QString filter;
};

class FakePlatform : public Platform {
public:
    // Answers for message boxes, in order; when empty, boxes answer Ok / Yes.
    std::deque<MsgAnswer> answers;
    std::deque<std::optional<QString>> inputs;
    std::deque<QString> fileNames;
    bool printAccepted = true;
    bool startSucceeds = true;
    // The desktop's opener; false as on a desktop without one (no xdg-utils).
    bool openUrlSucceeds = true;

    std::vector<ShownMessage> messages;
    std::vector<ShownInputBox> inputBoxes;
    std::vector<ShownFileDialog> fileDialogs;
    std::vector<std::pair<QString, QStringList>> started;
    std::vector<QUrl> opened;
    QString clipboard;

    MsgAnswer messageBox(QWidget*, const QString& text, const QString& caption, MsgIcon icon,
                         MsgButtons buttons) override
    {
        messages.push_back({text, caption, icon, buttons});
        if (!answers.empty()) {
            MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes
                                                                                  : MsgAnswer::Ok;
    }
    std::optional<QString> inputBox(QWidget*, const QString& caption, const QString& prompt,
                                    const QString& value) override
    {
        inputBoxes.push_back({caption, prompt, value});
        std::optional<QString> v;
        if (!inputs.empty()) {
            v.swap(inputs.front());
            inputs.pop_front();
        }
        return v;
    }
    QString openFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter) override
    {
        fileDialogs.push_back({caption, dir, filter});
        return nextFile();
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter) override
    {
        fileDialogs.push_back({caption, dir, filter});
        return nextFile();
    }
    bool printDialog(QWidget*, QPrinter*) override { return printAccepted; }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        started.emplace_back(program, arguments);
        return startSucceeds;
    }
    bool openUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return startSucceeds && openUrlSucceeds;
    }
    QString clipboardText() override { return clipboard; }
    void setClipboardText(const QString& text) override { clipboard = text; }

    QStringList messageTexts() const
    {
        QStringList l;
        for (const auto& m : messages) l << m.text;
        return l;
    }

private:
    QString nextFile()
    {
        if (fileNames.empty()) return {};
        QString f = fileNames.front();
        fileNames.pop_front();
        return f;
    }
};

} // namespace zorvek::testkit
