#pragma once
// The "Log QSO" command: one QAction (menu item, CTRL-L through the key table, tool-bar
// button and assistive tools all trigger it), the row of RST and exchange boxes on the
// callsign bar, the dupe word beside the HisCall box, the log file and the datagram to
// the station logger. The decisions are the core's (QsoAssembler, QsoLog); this class
// reads the boxes, asks rigctld on a thread of its own and shows what comes back.

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "link/netaddress.h"
#include "log/qso.h"
#include "log/qsoassembler.h"
#include "log/qsolog.h"

class QAction;
class QLabel;
class QLineEdit;
class QToolBar;
class QUdpSocket;
class QWidget;

namespace zorvek {

class Clock;
class Platform;
class TLogWindow;
struct TerminalSettings;

class TQsoLogger : public QObject {
    Q_OBJECT
public:
    // `bar`: the callsign row, where the boxes and the dupe word go beside `hisCall`.
    TQsoLogger(Platform& platform, QWidget* window, const TerminalSettings& settings, QLineEdit* hisCall,
               QWidget* bar, const Clock& clock);
    ~TQsoLogger() override;

    // The settings were loaded: the log file ([Log] File, beside `iniFileName`) is read and
    // the keying setting tells whether the radio can be asked for its frequency.
    void UseSettings(const std::string& iniFileName);

    QAction* LogQsoAction() const { return logAction_; }
    // Log Window...: shows the log window (made hidden with the logger).
    QAction* LogWindowAction() const { return windowAction_; }
    TLogWindow* LogWindow() const { return windowLog_; }
    // The tool-bar button "LOG", after the bar's last group.
    void AddToolBarButton(QToolBar* bar);
    QsoLog& Log() { return *log_; }
    // The transmitter is keyed or not; a keying that begins is a transmission, the
    // contact's start when it is the first to the call in the box.
    void KeyingSeen(bool keyed)
    {
        if (keyed && !keyed_) assembler_.TransmissionBegan();
        keyed_ = keyed;
    }

    // Log QSO: refuses a call the log cannot hold (error box with the reason), else writes
    // the contact, with the radio's frequency when rigctld answers in time.
    void LogQso();

signals:
    // A contact was written; the log window shows it.
    void Logged();

private:
    void HisCallEdited();
    void ShowDupe();
    void Write(Qso contact);
    void SendToLogger(const std::string& record);

    Platform& platform_;
    QWidget* window_;
    const TerminalSettings& settings_;
    const Clock& clock_;
    QLineEdit* hisCall_;
    QLineEdit* rstSent_ = nullptr;
    QLineEdit* rstReceived_ = nullptr;
    QLineEdit* exchange_ = nullptr;
    QLabel* dupe_ = nullptr;
    QAction* logAction_ = nullptr;
    QAction* windowAction_ = nullptr;
    TLogWindow* windowLog_ = nullptr;
    QUdpSocket* udp_ = nullptr;

    QsoAssembler assembler_;
    std::unique_ptr<QsoLog> log_;
    // rigctld's address when [Keying] keys through it; else the frequency is not asked.
    std::optional<HostPort> rigctld_;
    // The last frequency the radio gave, for the dupe word before the next logging.
    std::optional<double> lastMHz_;
    // The question to rigctld in flight; joined before the next and at the end.
    std::thread query_;
    bool querying_ = false;
    bool keyed_ = false;
};

} // namespace zorvek
