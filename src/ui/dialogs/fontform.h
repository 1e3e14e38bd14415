#pragma once

#include <QDialog>

namespace zorvek {

class TMainForm;

class TFontForm : public QDialog {
    Q_OBJECT
public:
    explicit TFontForm(TMainForm* mainForm);

private:
    TMainForm* mainForm_;
};

} // namespace zorvek
