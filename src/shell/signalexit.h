#pragma once
// SIGTERM, SIGINT and SIGHUP end the program through its event loop: the handler only
// writes the signal's number into a pipe, and a socket notifier on the main thread reads
// it and emits Received, where the transmitter is released before the program ends.

#include <QObject>

class QSocketNotifier;

namespace zorvek {

class TSignalExit : public QObject {
    Q_OBJECT
public:
    explicit TSignalExit(QObject* parent = nullptr);
    ~TSignalExit() override;

    // A signal has come since the program started, whether or not anyone listened then.
    bool Pending() const { return pending_; }

signals:
    void Received(int signal);

private:
    void ReadPipe();

    QSocketNotifier* notifier_ = nullptr;
    bool pending_ = false;
};

} // namespace zorvek
