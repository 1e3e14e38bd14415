#pragma once

#include <QDialog>

namespace zorvek {

class TMainForm;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(TMainForm* mainForm);

private:
    TMainForm* mainForm_;
};

} // namespace zorvek
