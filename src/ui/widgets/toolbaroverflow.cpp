#include "ui/widgets/toolbaroverflow.h"

#include <QToolBar>
#include <QToolButton>

namespace zorvek {

void NameToolBarOverflow(QToolBar* bar)
{
    // Qt's own object name for the button, made with the tool bar's layout.
    for (auto* button : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly)) {
        button->setAccessibleName(QString::fromLatin1(kToolBarOverflowName));
        button->setToolTip(QString::fromLatin1(kToolBarOverflowName));
    }
}

} // namespace zorvek
