#include "ui/dialogs/aboutform.h"

#include "ui/main/mainform.h"

namespace zorvek {

TAboutForm::TAboutForm(TMainForm* mainForm)
    : QDialog(mainForm, Qt::Dialog), mainForm_(mainForm)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About ZORVEK/Win"));
}

} // namespace zorvek
