#pragma once
// What the install menu needs of the desktop. Tests put a scripted fake in its place,
// so no program is started and no dialog waits for an answer.
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace zorvek {

class SetupPlatform {
public:
    virtual ~SetupPlatform() = default;

    // The desktop entry registered as default handler of the MIME type, empty when none is.
    virtual QString defaultApplication(const QString& mimeType) = 0;

    // Starts the program (a path relative to the current directory) without waiting for it.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;

    // Hands the document to the desktop's handler for its type.
    virtual bool openDocument(const QString& path) = 0;

    // Modal question with OK and Cancel and the information icon; returns the button chosen.
    virtual QMessageBox::StandardButton askOkCancel(QWidget* parent, const QString& title,
                                                    const QString& text) = 0;

    // Modal message with OK and the warning icon.
    virtual void tell(QWidget* parent, const QString& title, const QString& text) = 0;
};

} // namespace zorvek
