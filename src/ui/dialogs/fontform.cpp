#include "ui/dialogs/fontform.h"

namespace zorvek {

TFontForm::TFontForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FontForm"));
    setWindowTitle(QStringLiteral("Font Configuration"));
}

} // namespace zorvek
