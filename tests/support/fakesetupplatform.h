/*
 * Replaces the setup code's desktop calls with canned results and keeps the arguments of each call
 * in order. Tests set the handlers, the answer and the open result beforehand and inspect the
 * lists afterwards.
 */
#pragma once
// A desktop that answers from a script and records what it was asked to do.
#include "setupplatform.h"

#include <QMap>
#include <utility>
#include <vector>

namespace zorvek::testkit {

struct Question {
    QString Title;
    QString Text;
};

class FakeSetupPlatform : public SetupPlatform {
public:
    QMap<QString, QString> Handlers; // MIME type -> desktop entry
    bool OpenSucceeds = true;
    // One answer for all questions; it is not used up, so a test that needs a different reply must
    // change it between calls.
    QMessageBox::StandardButton Answer = QMessageBox::Ok;

    QStringList MimeQueries;
    std::vector<std::pair<QString, QStringList>> Started;
    QStringList Opened;
    std::vector<Question> Questions;
    std::vector<Question> Told;

    QString defaultApplication(const QString& mimeType) override
    {
        MimeQueries << mimeType;
        // A MIME type without an entry gives a null string, and the query is recorded all the
        // same.
        return Handlers.value(mimeType);
    }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        Started.emplace_back(program, arguments);
        return true;
    }
    bool openDocument(const QString& path) override
    {
        Opened << path;
        return OpenSucceeds;
    }
    QMessageBox::StandardButton askOkCancel(QWidget*, const QString& title, const QString& text) override
    {
        Questions.push_back({title, text});
        return Answer;
    }
    void tell(QWidget*, const QString& title, const QString& text) override { Told.push_back({title, text}); }
};

} // namespace zorvek::testkit
