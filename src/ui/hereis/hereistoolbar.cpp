#include "ui/hereis/hereistoolbar.h"

namespace zorvek {

THereIsToolBar::THereIsToolBar(QWidget* parent, QPoint place)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("HereIsToolBar"));
    setWindowTitle(QStringLiteral("Here-Is"));
    // The bar stands where it was left, shown or not, so its place survives a run
    // in which it stayed hidden.
    move(place);
}

} // namespace zorvek
