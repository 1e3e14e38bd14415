#pragma once
// The reader's "bytes received" notification as it reaches the receive pane: posted to
// the pane's event queue, so notifications keep their order, carrying counts only.

#include <QEvent>

#include <cstddef>

namespace zorvek {

class DataReceivedEvent : public QEvent {
public:
    DataReceivedEvent(std::size_t count, std::size_t total) : QEvent(EventType()), Count(count), Total(total) {}

    static QEvent::Type EventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    std::size_t Count;  // bytes this read appended
    std::size_t Total;  // bytes received since the port opened
};

} // namespace zorvek
