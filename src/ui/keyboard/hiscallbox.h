#pragma once
// The HisCall box of the callsign row: letters typed into it become capitals, and Enter
// hands the focus back to the transmit pane without entering anything.

#include <QObject>

class QLineEdit;
class QWidget;

namespace zorvek {

class THisCallBox : public QObject {
    Q_OBJECT
public:
    // transmitPane: where Enter sends the focus.
    THisCallBox(QLineEdit* box, QWidget* transmitPane);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box_;
    QWidget* transmitPane_;
};

} // namespace zorvek
