#include "ui/dialogs/fontform.h"

#include "ui/main/mainform.h"

namespace zorvek {

TFontForm::TFontForm(TMainForm* mainForm)
    : QDialog(mainForm, Qt::Dialog | Qt::WindowStaysOnTopHint), mainForm_(mainForm)
{
    setObjectName(QStringLiteral("FontForm"));
    setWindowTitle(QStringLiteral("Font Configuration"));
}

} // namespace zorvek
