#pragma once

#include <QDialog>

namespace zorvek {

class TMainForm;

class TASCIIOptForm : public QDialog {
    Q_OBJECT
public:
    explicit TASCIIOptForm(TMainForm* mainForm);

private:
    TMainForm* mainForm_;
};

} // namespace zorvek
