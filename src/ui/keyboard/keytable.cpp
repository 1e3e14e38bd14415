#include "ui/keyboard/keytable.h"

#include <QKeyEvent>
#include <QWidget>

#include "ui/support/errorbox.h"

namespace zorvek {

namespace {

// Keypad keys count as their plain keys.
int Modifiers(Qt::KeyboardModifiers modifiers) { return static_cast<int>(modifiers & ~Qt::KeypadModifier); }

} // namespace

TKeyTable::TKeyTable(Platform& platform, QWidget* window) : QObject(window), platform_(platform), window_(window) {}

void TKeyTable::Bind(int key, Qt::KeyboardModifiers modifiers, Command command)
{
    commands_[{key, Modifiers(modifiers)}] = std::move(command);
}

bool TKeyTable::Holds(int key, Qt::KeyboardModifiers modifiers) const
{
    return commands_.count({key, Modifiers(modifiers)}) > 0;
}

bool TKeyTable::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const auto found = commands_.find({key, Modifiers(modifiers)});
    if (found == commands_.end()) return false;
    Guarded(platform_, window_, found->second);
    return true;
}

void TKeyTable::Watch(QWidget* widget) { widget->installEventFilter(this); }

bool TKeyTable::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // A key of the table wins over a menu shortcut with the same keys.
        auto* key = static_cast<QKeyEvent*>(event);
        if (Holds(key->key(), key->modifiers())) event->accept();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    return KeyDown(key->key(), key->modifiers());
}

} // namespace zorvek
