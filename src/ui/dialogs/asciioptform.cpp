#include "ui/dialogs/asciioptform.h"

namespace zorvek {

TASCIIOptForm::TASCIIOptForm(QWidget* parent) : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("ASCIIOptForm"));
    setWindowTitle(QStringLiteral("ASCII Options"));
}

} // namespace zorvek
