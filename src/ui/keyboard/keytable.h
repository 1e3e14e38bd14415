#pragma once
// The key-down table of the main window. Every key press of the watched widgets is asked
// of DecideKey (operator/keytable.h) with its exact modifiers; the outcome is carried out
// through KeyCommands, and the key travels on only as far as the outcome allows: a key the
// table takes reaches neither the pane, nor a menu shortcut, nor the window's defaults.

#include <QObject>

#include <functional>

#include "operator/keytable.h"

class QKeyEvent;
class QPlainTextEdit;

namespace zorvek {

class KeyCommands;
class Platform;

class TKeyTable : public QObject {
    Q_OBJECT
public:
    // window: parent of the error box a failing command shows.
    TKeyTable(Platform& platform, QWidget* window, KeyCommands& commands);

    // The pane whose caret leaves sent text before each key; sentPosition reads how far it was sent.
    void SetTransmitPane(QPlainTextEdit* pane, std::function<int()> sentPosition);
    // Watches a widget's key events (the panes, the callsign box, the window).
    void Watch(QWidget* widget);
    // Replaces who carries the commands out (tests record them).
    void SetCommands(KeyCommands& commands) { commands_ = &commands; }

    // The key as the table knows it; the keypad flag is not a modifier.
    static Key KeyOf(int qtKey);
    static Modifiers ModifiersOf(Qt::KeyboardModifiers modifiers);

    // One key press: the caret rule, then the outcome. True when the key goes no further.
    bool KeyDown(int qtKey, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Carry(const KeyOutcome& outcome);
    void KeepCaretOutOfSentText();

    Platform& platform_;
    QWidget* window_;
    KeyCommands* commands_;
    QPlainTextEdit* pane_ = nullptr;
    std::function<int()> sentPosition_;
};

} // namespace zorvek
