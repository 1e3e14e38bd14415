/*
 * A click runs the stored handler through Guarded. The connection ends with its action or button,
 * so platform and window must stay alive as long as that can be clicked.
 */
#include "ui/support/binding.h"

#include <QAbstractButton>
#include <QAction>

#include "ui/support/errorbox.h"

namespace zorvek {

void BindAction(QAction* action, Platform& platform, QWidget* window, std::function<void()> handler)
{
    QObject::connect(action, &QAction::triggered, action, [action, &platform, window, run = std::move(handler)] {
        // Qt flips the mark before triggered arrives: an unchecked item reads true here and goes
        // back to false.
        if (action->isCheckable()) action->setChecked(!action->isChecked());
        Guarded(platform, window, run);
    });
}

void BindButton(QAbstractButton* button, Platform& platform, QWidget* window, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [&platform, window, run = std::move(handler)] { Guarded(platform, window, run); });
}

} // namespace zorvek
