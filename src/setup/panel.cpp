#include "panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace zorvek {

Panel::Panel(const QColor& color, const QRect& geometry, QWidget* parent)
    : QWidget(parent), color_(color)
{
    setGeometry(geometry);
}

void Panel::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void Panel::setCaption(const QString& caption, const QColor& textColor, const QFont& font)
{
    caption_ = caption;
    textColor_ = textColor;
    setFont(font);
    update();
}

void Panel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), color_);
    if (!caption_.isEmpty()) {
        painter.setPen(textColor_);
        painter.drawText(rect(), Qt::AlignCenter, caption_);
    }
}

void Panel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
}

// Like a button: the click counts when the left button goes up over the panel it went down on.
void Panel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        emit clicked();
}

} // namespace zorvek
