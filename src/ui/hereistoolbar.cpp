/*
 * Creates the Here-Is window as a frameless tool window of the main form that stays on top.
 */
#include "ui/hereistoolbar.h"

#include "ui/mainform.h"

namespace zorvek {

THereIsToolBar::THereIsToolBar(TMainForm* mainForm)
    : QWidget(mainForm, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), mainForm_(mainForm)
{
    setObjectName(QStringLiteral("HereIsToolBar"));
    setWindowTitle(QStringLiteral("Here-Is"));
}

} // namespace zorvek
