/*
 * Turns key presses of the watched widgets into commands. The event filter handles the Menu key
 * and Ctrl+Tab in a text pane by itself; other presses go to KeyDown, which asks DecideKey for an
 * outcome, moves the caret out of sent text and then lets Carry call the matching KeyCommands
 * method. A shortcut override is only claimed, so the command runs on the press alone. The caret
 * rule has no effect until SetTransmitPane was called, and the pane and the command object are
 * held by plain pointer, so they must outlive their use here.
 */
#include "ui/keyboard/keytable.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

#include <algorithm>

#include "operator/paneinsert.h"
#include "ui/keyboard/keycommands.h"
#include "ui/support/errorbox.h"

namespace zorvek {
namespace {

// Moves the keyboard to the next (or previous) control of the window that Tab reaches.
void FocusOnFrom(QWidget* from, bool forward)
{
    QWidget* w = from;
    // The focus chain is a ring, so coming back to the start means no other control qualifies and
    // the focus stays put. The count bounds the walk at 1000 steps.
    for (int guard = 0; guard < 1000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return;
        // TabFocus is tested as a bit mask: StrongFocus contains it and passes, ClickFocus does
        // not.
        if (w->window() == from->window() && w->isVisible() && w->isEnabled() && !w->focusProxy() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace

TKeyTable::TKeyTable(Platform& platform, QWidget* window, KeyCommands& commands)
    : QObject(window), platform_(platform), window_(window), commands_(&commands)
{
}

void TKeyTable::SetTransmitPane(QPlainTextEdit* pane, std::function<int()> sentPosition)
{
    pane_ = pane;
    sentPosition_ = std::move(sentPosition);
}

void TKeyTable::Watch(QWidget* widget) { widget->installEventFilter(this); }

Key TKeyTable::KeyOf(int qtKey)
{
    // Qt numbers the letters and F1 to F24 without gaps, so subtraction gives the key: Key_C is 2
    // past Key_A and becomes 'C', Key_F10 is 9 past Key_F1 and becomes 10.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return Key::Letter(static_cast<char>('A' + (qtKey - Qt::Key_A)));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return Key::Function(1 + (qtKey - Qt::Key_F1));
    if (qtKey == Qt::Key_Escape) return Key::Escape();
    return Key::Other();
}

Modifiers TKeyTable::ModifiersOf(Qt::KeyboardModifiers modifiers)
{
    Modifiers m;
    m.Shift = modifiers.testFlag(Qt::ShiftModifier);
    m.Ctrl = modifiers.testFlag(Qt::ControlModifier);
    m.Alt = modifiers.testFlag(Qt::AltModifier);
    m.Meta = modifiers.testFlag(Qt::MetaModifier);
    return m;
}

bool TKeyTable::KeyDown(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Decided outside the guard, so the answer to the caller rests on the key and its modifiers,
    // not on whether the command succeeded. The caret rule runs even for a key that passes on,
    // because that key may be about to type into the pane.
    const KeyOutcome outcome = DecideKey(KeyOf(qtKey), ModifiersOf(modifiers));
    Guarded(platform_, window_, [&] {
        KeepCaretOutOfSentText();
        Carry(outcome);
    });
    // Escape has done its work; no widget should see it as well.
    return outcome.Route != KeyRoute::PassOn || outcome.ReleaseTransmitter;
}

void TKeyTable::KeepCaretOutOfSentText()
{
    if (!pane_ || !sentPosition_) return;
    QTextCursor cursor = pane_->textCursor();
    // QTextDocument counts the closing paragraph mark as well: a pane showing ABC has a count of 4
    // and a length of 3.
    const int length = pane_->document()->characterCount() - 1;
    // A negative position would turn into a huge number in the cast to size_t below.
    const int sent = std::max(0, sentPosition_());
    const auto moved = CaretOutOfSentText(static_cast<std::size_t>(cursor.anchor()),
                                          static_cast<std::size_t>(cursor.position()),
                                          static_cast<std::size_t>(sent), static_cast<std::size_t>(length));
    if (!moved) return;
    cursor.setPosition(static_cast<int>(*moved));
    pane_->setTextCursor(cursor);
}

void TKeyTable::Carry(const KeyOutcome& outcome)
{
    KeyCommands& c = *commands_;
    if (outcome.ReleaseTransmitter) c.ReleaseTransmitter();
    switch (outcome.Command) {
    case KeyCommand::None: break;
    case KeyCommand::InsertMacros: c.InsertMacroText(c.ExpandMacros(outcome.Macros)); break;
    case KeyCommand::InsertHisCall: {
        // An empty expansion means there is no call to insert, so the key leads to the HisCall box
        // instead.
        const std::string call = c.ExpandMacros(outcome.Macros);
        if (call.empty())
            c.FocusHisCall();
        else
            c.InsertMacroText(call);
        break;
    }
    case KeyCommand::ReceiveLetters: c.SetReceiveFigures(false); break;
    case KeyCommand::ReceiveFigures: c.SetReceiveFigures(true); break;
    case KeyCommand::SwitchPrintShift: c.SwitchPrintShift(); break;
    case KeyCommand::ClearReceivePane: c.ClearReceivePane(); break;
    case KeyCommand::ClearTransmitPane: c.ClearTransmitPane(); break;
    case KeyCommand::SwitchHereIsBar: c.SwitchHereIsBar(); break;
    case KeyCommand::ShowHotkeys: c.ShowHotkeys(); break;
    case KeyCommand::EnterMyCall: c.EnterMyCall(); break;
    case KeyCommand::ChooseFonts: c.ChooseFonts(); break;
    case KeyCommand::SwitchCode: c.SwitchCode(); break;
    case KeyCommand::NextRate: c.NextRate(); break;
    case KeyCommand::SwitchUSOS: c.SwitchUSOS(); break;
    case KeyCommand::NextTXMode: c.NextTXMode(); break;
    case KeyCommand::SwitchSync: c.SwitchSync(); break;
    case KeyCommand::SwitchKeying: c.SwitchKeying(); break;
    case KeyCommand::SwitchTXEnabled: c.SwitchTXEnabled(); break;
    case KeyCommand::InsertHereIs: c.InsertHereIs(outcome.HereIs); break;
    case KeyCommand::LogQso: c.LogQso(); break;
    }
}

bool TKeyTable::eventFilter(QObject* watched, QEvent* event)
{
    // The Menu key opens the pane's context menu at the caret, as the right button does at
    // the pointer. (Shift+F10 stays Here-Is #10: the table gives F10 with any modifier to it.)
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Menu) {
        if (auto* pane = qobject_cast<QPlainTextEdit*>(watched)) {
            // cursorRect is in viewport coordinates, while the event goes to the pane, so the
            // point is mapped first. sendEvent delivers at once, which lets the event live on the
            // stack.
            const QPoint at = pane->viewport()->mapTo(pane, pane->cursorRect().center());
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, pane->mapToGlobal(at));
            QApplication::sendEvent(pane, &menu);
            event->accept();
            return true;
        }
    }
    // Tab belongs to the text in a pane, so Ctrl+Tab (and Ctrl+Shift+Tab) leave it, as in
    // Qt's other text widgets.
    if (event->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift; both go backwards.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && key->modifiers() & Qt::ControlModifier) {
            FocusOnFrom(static_cast<QWidget*>(watched),
                        key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // A key the table takes wins over any menu shortcut or mnemonic with the same keys;
        // the key press that follows comes here.
        auto* key = static_cast<QKeyEvent*>(event);
        const KeyOutcome outcome = DecideKey(KeyOf(key->key()), ModifiersOf(key->modifiers()));
        // Accepting the override makes Qt deliver the keys as an ordinary key press. Nothing is
        // carried out here, or the command would run twice.
        if (outcome.Route == KeyRoute::Stop) {
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!KeyDown(key->key(), key->modifiers())) return false;
    event->accept();
    return true;
}

} // namespace zorvek
