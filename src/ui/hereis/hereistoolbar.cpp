#include "ui/hereis/hereistoolbar.h"

#include "ui/main/mainform.h"

namespace zorvek {

THereIsToolBar::THereIsToolBar(TMainForm* mainForm)
    : QWidget(mainForm, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), mainForm_(mainForm)
{
    setObjectName(QStringLiteral("HereIsToolBar"));
    setWindowTitle(QStringLiteral("Here-Is"));
    // The bar stands where it was left, shown or not, so its place survives a run
    // in which it stayed hidden.
    move(mainForm->GetHereISLeft(), mainForm->GetHereISTop());
}

} // namespace zorvek
