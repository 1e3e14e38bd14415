/*
 * Provides a vertical splitter whose bar works out the lower pane's height for each drag step and
 * moves only if the splitter's AllowResize agrees.
 */
#include "ui/widgets/callsignsplitter.h"

#include <QMouseEvent>

#include "operator/panerules.h"

namespace zorvek {

TCallsignSplitter::TCallsignSplitter(const QString& objectName, QWidget* parent)
    : QSplitter(Qt::Vertical, parent)
{
    setObjectName(objectName);
    setHandleWidth(kCallsignBarHeight);
    setChildrenCollapsible(false);
    setOpaqueResize(true);
}

QSplitterHandle* TCallsignSplitter::createHandle() { return new TCallsignBar(this); }

TCallsignBar::TCallsignBar(TCallsignSplitter* parent)
    : QSplitterHandle(Qt::Vertical, parent), owner_(parent)
{
}

void TCallsignBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    grabOffset_ = event->position().toPoint().y();
}

void TCallsignBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) return;
    // Taken from the global position, because the bar itself moves during the drag and its local
    // coordinates shift with it.
    const int top = owner_->mapFromGlobal(event->globalPosition().toPoint()).y() - grabOffset_;
    // With contents 500 high from y 0, a top of 300 and a bar of 32, the lower pane gets 168.
    const int newSize = owner_->contentsRect().bottom() + 1 - top - owner_->handleWidth();
    if (!owner_->AllowResize(newSize)) return;
    moveSplitter(top);
}

void TCallsignBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

} // namespace zorvek
