#pragma once
// A desktop that answers from a script and records what it was asked to do.
#include "setupplatform.h"

#include <QMap>
#include <utility>
#include <vector>

namespace zorvek::testkit {

struct Question {
    QString title;
    QString text;
};

class FakeSetupPlatform : public SetupPlatform {
public:
    QMap<QString, QString> handlers; // MIME type -> desktop entry
    bool openSucceeds = true;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

    QStringList mimeQueries;
    std::vector<std::pair<QString, QStringList>> started;
    QStringList opened;
    std::vector<Question> questions;
    std::vector<Question> told;

    QString defaultApplication(const QString& mimeType) override
    {
        mimeQueries << mimeType;
        return handlers.value(mimeType);
    }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started.emplace_back(program, arguments);
        return true;
    }
    bool openDocument(const QString& path) override
    {
        opened << path;
        return openSucceeds;
    }
    QMessageBox::StandardButton askOkCancel(QWidget*, const QString& title, const QString& text) override
    {
        questions.push_back({title, text});
        return answer;
    }
    void tell(QWidget*, const QString& title, const QString& text) override { told.push_back({title, text}); }
};

} // namespace zorvek::testkit
