#include "ui/dialogs/sendfiledlg.h"

namespace zorvek {

TSendFileDlg::TSendFileDlg(QWidget* parent) : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("SendFileDlg"));
    setWindowTitle(QStringLiteral("Sending..."));
}

} // namespace zorvek
