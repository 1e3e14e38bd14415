#pragma once

#include <QWidget>

namespace zorvek {

class TMainForm;

class THereIsToolBar : public QWidget {
    Q_OBJECT
public:
    explicit THereIsToolBar(TMainForm* mainForm);

private:
    TMainForm* mainForm_;
};

} // namespace zorvek
