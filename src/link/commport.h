#pragma once
// One serial port: its line settings, opening and closing (which start and end the
// reader and writer), queued writes, received bytes and the modem lines. Every
// operation runs on the main thread; failures raise ECommError with their code.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/commerror.h"
#include "link/readthread.h"
#include "link/serialdriver.h"
#include "link/writethread.h"

namespace zorvek {

// What the port needs from the main window.
struct CommPortEvents {
    DataReceivedNotify DataReceived;  // message 3025, from the reader thread
    MainThreadPost PostToMain;        // how the writer reaches the main thread
    ShowMessageFunc ShowMessage;      // the writer's "writefile error : " box
};

class TCommPort {
public:
    static constexpr std::size_t kDriverBufferSize = 2048;

    // Closed, named "COM1", with the construction defaults of LineSettings.
    TCommPort(std::unique_ptr<SerialDriver> driver, CommPortEvents events);
    ~TCommPort();
    TCommPort(const TCommPort&) = delete;
    TCommPort& operator=(const TCommPort&) = delete;

    // Called from the writer thread each time its queue has gone out; takes effect at
    // the next opening.
    void SetWriterDrainedNotify(std::function<void()> notify) { writerDrained_ = std::move(notify); }
    void SetPortNumber(int n);                // raises 6 when open
    void OpenPort();                          // raises 8, 14, 15, 16, 17
    void ClosePort();                         // never raises
    bool IsOpen() const { return open_; }

    void SetBaudRate(std::int32_t rate);      // raises 1
    void SetByteSize(int dataBits);           // raises 5
    void SetParity(LineParity parity);        // raises 4
    void SetStopBits(LineStopBits stopBits);  // raises 3
    void SetHandshaking(Handshaking mode);    // raises 19
    void SetRTSControl(bool on);              // raises 20
    void SetDTRControl(bool on);              // raises 21
    void SetHangUpOnClose(bool on);           // raises 19
    bool IsRTSOn() const;                     // the stored setting; never raises
    bool IsCTSOn();                           // raises 7

    void PurgePort();                         // raises 7, 12
    void WriteText(const std::string& text);  // raises 7 (9 is never raised)
    void WriteByte(unsigned char byte);       // raises 7
    std::size_t ReceivedCount();              // raises 7
    std::string TakeReceived();               // raises 7
    std::size_t PendingWriteCount();          // raises 7

    // The device of this opening has hung up, vanished, or keeps refusing writes; false
    // while closed. Cleared by a write that gets through again, or by reopening.
    bool LineFailed() const;
    // True for the first caller after the line failed (the writer counts as one): that
    // caller reports it, so one dead device gives one report.
    bool ClaimFailureReport();

    const std::string& DeviceName() const { return deviceName_; }
    const LineSettings& Settings() const { return settings_; }
    SerialDriver& Driver() { return *driver_; }

private:
    template <class Change>
    void ApplySetting(std::uint8_t errorCode, Change change);
    void RequireOpen() const;

    std::unique_ptr<SerialDriver> driver_;
    CommPortEvents events_;
    std::function<void()> writerDrained_;
    bool open_ = false;
    CommTimeouts timeouts_;  // all 0: no read or write ever times out
    std::string deviceName_ = "COM1";
    LineSettings settings_;
    std::shared_ptr<LineHealth> health_;  // of the current opening; outlives both threads
    std::unique_ptr<TReadThread> reader_;
    std::unique_ptr<TWriteThread> writer_;
};

} // namespace zorvek
