#include "ui/dialogs/sendfiledlg.h"

#include "ui/main/mainform.h"

namespace zorvek {

TSendFileDlg::TSendFileDlg(TMainForm* mainForm)
    : QDialog(mainForm, Qt::Dialog), mainForm_(mainForm)
{
    setObjectName(QStringLiteral("SendFileDlg"));
    setWindowTitle(QStringLiteral("Sending..."));
}

} // namespace zorvek
