#pragma once
// The hourglass cursor for as long as the object lives.

#include <QApplication>
#include <QCursor>

namespace zorvek {

class HourglassCursor {
public:
    HourglassCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

} // namespace zorvek
