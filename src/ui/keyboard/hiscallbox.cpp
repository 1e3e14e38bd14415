/*
 * Filters the key presses of a call box: Enter moves the focus to the transmit pane, and a typed
 * character that HisCallCharacter changes is entered in its changed form.
 */
#include "ui/keyboard/hiscallbox.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "operator/callsigns.h"
#include "ui/support/latin1.h"

namespace zorvek {

THisCallBox::THisCallBox(QLineEdit* box, QWidget* transmitPane)
    : QObject(box), box_(box), transmitPane_(transmitPane)
{
    box_->installEventFilter(this);
}

bool THisCallBox::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        transmitPane_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Only plain typing is changed; keys with CTRL or ALT keep their own meaning.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const std::string typed = Latin1(key->text());
    if (typed.size() != 1) return false;
    const char capital = HisCallCharacter(typed[0]);
    // An unchanged character goes on to the box itself. For a changed one, insert replaces the
    // selection as typing would, and returning true stops the original from being entered too.
    if (capital == typed[0]) return false;
    box_->insert(FromLatin1(std::string_view(&capital, 1)));
    return true;
}

} // namespace zorvek
