#pragma once
// The application's error box, and the guard that keeps exceptions from crossing the
// Qt event loop: a handler that fails shows its error and the program runs on.

#include <QString>

#include <exception>

#include "ui/support/platform.h"

class QWidget;

namespace zorvek {

// Title of the program's message boxes.
inline constexpr const char* kApplicationTitle = "ZORVEK-Win";

void ShowErrorBox(Platform& platform, QWidget* parent, const QString& message);

// Runs `handler`; an exception it raises is shown in the error box. False when one was.
template <class Handler>
bool Guarded(Platform& platform, QWidget* parent, Handler&& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(platform, parent, QString::fromLatin1(e.what()));
    } catch (...) {
        ShowErrorBox(platform, parent, QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace zorvek
