#include "ui/dialogs/aboutform.h"

namespace zorvek {

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About ZORVEK/Win"));
}

} // namespace zorvek
