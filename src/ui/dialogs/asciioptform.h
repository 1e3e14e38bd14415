#pragma once
// Created once at start-up, hidden. Shown with plain values and handing plain values
// back (or signals); it never reaches into the main window.

#include <QDialog>

namespace zorvek {

class TASCIIOptForm : public QDialog {
    Q_OBJECT
public:
    explicit TASCIIOptForm(QWidget* parent);
};

} // namespace zorvek
