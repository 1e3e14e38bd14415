#pragma once

#include <QDialog>

namespace zorvek {

class TMainForm;

class TSendFileDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSendFileDlg(TMainForm* mainForm);

private:
    TMainForm* mainForm_;
};

} // namespace zorvek
