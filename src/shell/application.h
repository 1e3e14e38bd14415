#pragma once

#include <QApplication>

namespace zorvek {

class Platform;

// The application object. Its event dispatch is the last boundary for exceptions: one
// that a handler let through is shown in the error box and the event loop runs on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv, Platform& platform);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    Platform& platform_;
};

} // namespace zorvek
