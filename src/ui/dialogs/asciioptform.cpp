#include "ui/dialogs/asciioptform.h"

#include "ui/main/mainform.h"

namespace zorvek {

TASCIIOptForm::TASCIIOptForm(TMainForm* mainForm)
    : QDialog(mainForm, Qt::Dialog), mainForm_(mainForm)
{
    setObjectName(QStringLiteral("ASCIIOptForm"));
    setWindowTitle(QStringLiteral("ASCII Options"));
}

} // namespace zorvek
