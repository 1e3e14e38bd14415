#pragma once
// Created once at start-up, hidden. Shown with plain values and handing plain values
// back (or signals); it never reaches into the main window.

#include <QDialog>

namespace zorvek {

class TSendFileDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSendFileDlg(QWidget* parent);
};

} // namespace zorvek
