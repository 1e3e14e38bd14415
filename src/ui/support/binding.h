#pragma once
// Connects menu items and buttons to their handlers. Every handler runs guarded: an
// exception is shown in the error box and the program runs on.

#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

namespace zorvek {

class Platform;

// A check mark shows a setting: only the handler that applies it may move it, so the
// click's own toggle is taken back (a handler that fails leaves it as it was).
void BindAction(QAction* action, Platform& platform, QWidget* window, std::function<void()> handler);
void BindButton(QAbstractButton* button, Platform& platform, QWidget* window, std::function<void()> handler);

} // namespace zorvek
