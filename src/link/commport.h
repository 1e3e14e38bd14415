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
    DataReceivedNotify DataReceived;  // the data-received notification, from the reader thread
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
    void SetPortNumber(int n);                // raises ceAlreadyOpen when open
    void OpenPort();                          // raises ceCannotOpen, ceGetState, ceBaudotMode, ceSetState, ceTimeouts
    void ClosePort();                         // never raises
    bool IsOpen() const { return open_; }
    // Successful openings so far.
    std::uint64_t Openings() const { return openings_; }

    void SetBaudRate(std::int32_t rate);      // raises ceBaudRate
    void SetByteSize(int dataBits);           // raises ceByteSize
    void SetParity(LineParity parity);        // raises ceParity
    void SetStopBits(LineStopBits stopBits);  // raises ceStopBits
    void SetHandshaking(Handshaking mode);    // raises ceHandshaking
    void SetRTSControl(bool on);              // raises ceRTSControl
    void SetDTRControl(bool on);              // raises ceDTRControl
    void SetHangUpOnClose(bool on);           // raises ceHandshaking
    bool IsRTSOn() const;                     // the stored setting; never raises
    bool IsCTSOn();                           // raises ceNotOpen

    void PurgePort();                         // raises ceNotOpen, cePurge
    void WriteText(const std::string& text);  // raises ceNotOpen (never ceWrite)
    void WriteByte(unsigned char byte);       // raises ceNotOpen
    std::size_t ReceivedCount();              // raises ceNotOpen
    std::string TakeReceived();               // raises ceNotOpen
    std::size_t PendingWriteCount();          // raises ceNotOpen

    // The device of this opening has hung up, vanished, or keeps refusing writes; false
    // while closed. Cleared by a write that gets through again, or by reopening.
    bool LineFailed() const;
    // The device of this opening has hung up or vanished (a pulled adapter, a lost server);
    // false while closed, and for writes that fail on a line still there.
    bool LineGone() const;
    // True for the first caller after the line failed (the writer counts as one): that
    // caller reports it, so one dead device gives one report.
    bool ClaimFailureReport();
    // True for the first caller after the open device refused a rate (a network server
    // that does not confirm it): the line keeps the old rate while the window shows the
    // new one, so the operator is told, once per opening rather than at every click.
    bool ClaimRateRefusalReport();

    const std::string& DeviceName() const { return deviceName_; }
    const LineSettings& Settings() const { return settings_; }
    // See SerialDriver::OutputInFlight; false while closed.
    bool OutputInFlight() { return IsOpen() && driver_->OutputInFlight(); }
    // See SerialDriver::SetCarrier; nothing while closed.
    void SetCarrier(bool on)
    {
        if (IsOpen()) driver_->SetCarrier(on);
    }
    SerialDriver& Driver() { return *driver_; }

private:
    template <class Change>
    void ApplySetting(std::uint8_t errorCode, Change change);
    void RequireOpen() const;

    std::unique_ptr<SerialDriver> driver_;
    CommPortEvents events_;
    std::uint64_t openings_ = 0;
    std::function<void()> writerDrained_;
    bool open_ = false;
    bool rateRefused_ = false;   // this opening
    bool rateReported_ = false;  // this opening
    CommTimeouts timeouts_;  // all 0: no read or write ever times out
    std::string deviceName_ = "COM1";
    LineSettings settings_;
    std::shared_ptr<LineHealth> health_;  // of the current opening; outlives both threads
    std::unique_ptr<TReadThread> reader_;
    std::unique_ptr<TWriteThread> writer_;
};

} // namespace zorvek
