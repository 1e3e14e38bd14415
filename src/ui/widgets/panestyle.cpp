/*
 * Each setter copies the pane's current palette or font, changes one property and sets the copy
 * back, so the other colours and font attributes survive.
 */
#include "ui/widgets/panestyle.h"

#include <QWidget>

#include "settings/convert.h"
#include "ui/support/latin1.h"
#include "ui/support/qtcolor.h"

namespace zorvek {

void SetPaneColor(QWidget* pane, QPalette::ColorRole role, const std::string& name)
{
    QPalette p = pane->palette();
    p.setColor(role, QColorFromName(name));
    pane->setPalette(p);
}

void SetPaneFontFamily(QWidget* pane, const std::string& name)
{
    QFont f = pane->font();
    f.setFamily(FromLatin1(name));
    pane->setFont(f);
}

void SetPaneFontSize(QWidget* pane, std::string& field, const std::string& size)
{
    field = size;
    const int points = StrToInt(size);
    QFont f = pane->font();
    // Qt refuses point sizes of zero or less, so "0" is stored but leaves the shown size
    // unchanged.
    if (points > 0) f.setPointSize(points);
    pane->setFont(f);
}

} // namespace zorvek
