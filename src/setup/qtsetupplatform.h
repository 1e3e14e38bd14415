/*
 * Declares the SetupPlatform that does the real work, starting programs and showing modal dialogs;
 * it holds no state of its own, so its calls do not depend on one another.
 */
#pragma once
// The desktop as Setup meets it on Linux.
#include "setupplatform.h"

namespace zorvek {

class QtSetupPlatform : public SetupPlatform {
public:
    QString defaultApplication(const QString& mimeType) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    bool openDocument(const QString& path) override;
    QMessageBox::StandardButton askOkCancel(QWidget* parent, const QString& title,
                                            const QString& text) override;
    void tell(QWidget* parent, const QString& title, const QString& text) override;
};

} // namespace zorvek
