#pragma once
// Up and down arrows that move a position by one within a range; the owner reacts to
// the new position (the rate up-down wraps it round itself).

#include <QWidget>

class QToolButton;

namespace zorvek {

class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(const QString& objectName, int min, int max, QWidget* parent);

    int Position() const { return position_; }
    void SetPosition(int position);
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }
    // What assistive tools call the two arrows (they show no text).
    void SetArrowNames(const QString& up, const QString& down);

signals:
    // After the position has moved (or stayed at a limit) by an arrow.
    void Clicked(bool up);

private:
    void Step(bool up);

    int min_, max_;
    int position_ = 0;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace zorvek
