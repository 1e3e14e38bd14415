/*
 * Two stacked auto-repeating arrow buttons drive one bounded position. Each click runs through
 * Step, which moves and clamps the position before emitting Clicked, so a handler already reads
 * the new value.
 */
#include "ui/widgets/updown.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zorvek {

TUpDown::TUpDown(const QString& objectName, int min, int max, QWidget* parent)
    : QWidget(parent), min_(min), max_(max), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    setObjectName(objectName);
    setFixedSize(16, 50);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {up_, down_}) {
        // Clicking an arrow must not take the keyboard focus from the widget that has it.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    up_->setObjectName(objectName + QStringLiteral("Up"));
    down_->setObjectName(objectName + QStringLiteral("Down"));
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { Step(true); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(false); });
}

void TUpDown::SetArrowNames(const QString& up, const QString& down)
{
    up_->setAccessibleName(up);
    down_->setAccessibleName(down);
}

// Emits nothing, so an owner may call it from a Clicked handler without recursion. std::clamp
// needs min_ <= max_.
void TUpDown::SetPosition(int position) { position_ = std::clamp(position, min_, max_); }

void TUpDown::Step(bool up)
{
    // With a maximum of 5, stepping up from 5 asks for 6 and stays at 5; Clicked is still emitted.
    SetPosition(position_ + (up ? 1 : -1));
    emit Clicked(up);
}

} // namespace zorvek
