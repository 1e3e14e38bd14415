#pragma once
// The key-down table of the main window: which key with which modifiers runs which
// command. The window's key handling asks it first; a key it holds is used up and does
// not reach the pane with the focus. The hot keys of the menus and macros are entered
// here as those commands arrive.

#include <QObject>

#include <functional>
#include <map>
#include <utility>

namespace zorvek {

class Platform;

class TKeyTable : public QObject {
    Q_OBJECT
public:
    using Command = std::function<void()>;

    // window: parent of the error box a failing command shows.
    TKeyTable(Platform& platform, QWidget* window);

    // Binds key (a Qt::Key) with exactly these modifiers; a later binding replaces it.
    void Bind(int key, Qt::KeyboardModifiers modifiers, Command command);
    bool Holds(int key, Qt::KeyboardModifiers modifiers) const;
    // Runs the command bound to the key, guarded; true when there was one.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Watches a widget's key presses (the transmit pane, the window).
    void Watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using KeyStroke = std::pair<int, int>;  // key, modifiers

    Platform& platform_;
    QWidget* window_;
    std::map<KeyStroke, Command> commands_;
};

} // namespace zorvek
