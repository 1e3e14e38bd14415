/*
 * Paints a coloured outline in the one-pixel margin its layout keeps free round the content.
 */
#include "ui/widgets/framepanel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zorvek {

TFramePanel::TFramePanel(const QString& objectName, const QColor& color, QWidget* parent)
    : QWidget(parent), color_(color)
{
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
}

void TFramePanel::SetContent(QWidget* content) { layout()->addWidget(content); }

void TFramePanel::SetFrameColor(const QColor& color)
{
    if (color == color_) return;
    color_ = color;
    update();
}

void TFramePanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(color_);
    // A one-pixel pen draws right and bottom edges just outside the rectangle, so it is shrunk to
    // keep them visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace zorvek
