/*
 * Keeps the wanted line settings in one record and brings them to a serial driver. While the port
 * is closed, a change is only stored and meets the device at the next opening; while open, it is
 * sent at once and undone if refused. Opening starts a reader and a writer thread that share the
 * driver and one health record, and closing ends both before the driver closes. Sending, receiving
 * and purging need an open port.
 */
#include "link/commport.h"

#include <cerrno>
#include <utility>

namespace zorvek {

TCommPort::TCommPort(std::unique_ptr<SerialDriver> driver, CommPortEvents events)
    : driver_(std::move(driver)), events_(std::move(events))
{
}

TCommPort::~TCommPort()
{
    ClosePort();
}

void TCommPort::RequireOpen() const
{
    if (!open_) throw ECommError(ceNotOpen, 0);
}

void TCommPort::SetPortNumber(int n)
{
    // The name cannot change under an open device, so DeviceName names the device in use for as
    // long as the port is open.
    if (open_) throw ECommError(ceAlreadyOpen, 0);
    deviceName_ = "COM" + std::to_string(n);
}

void TCommPort::OpenPort()
{
    if (open_) return;
    open_ = true;
    rateRefused_ = rateReported_ = false;
    const LineSettings kept = settings_;
    // Undoes an opening whose device is already open, then throws, so the steps after a call to it
    // run only on success.
    auto fail = [this, &kept](std::uint8_t code, int error) {
        driver_->Close();
        settings_ = kept;
        open_ = false;
        throw ECommError(code, static_cast<std::uint32_t>(error));
    };

    // Nothing was opened and settings_ is still untouched, so this failure needs no undoing beyond
    // the flag.
    if (const int e = driver_->Open(deviceName_)) {
        open_ = false;
        throw ECommError(ceCannotOpen, static_cast<std::uint32_t>(e));
    }
    LineSettings current;
    if (const int e = driver_->GetSettings(current)) fail(ceGetState, e);
    // Every field of the record is one the port keeps, except the two forced off.
    settings_ = kept;
    settings_.ErrorChar = false;
    settings_.AbortOnError = false;
    // Only a refusal of the record is the mode's fault; a device or server that does not
    // answer is a failure to set the state.
    if (const int e = driver_->SetSettings(settings_)) fail(e == EINVAL ? ceBaudotMode : ceSetState, e);
    if (const int e = driver_->SetBuffers(kDriverBufferSize, kDriverBufferSize)) fail(ceSetState, e);
    if (const int e = driver_->SetTimeouts(timeouts_)) fail(ceTimeouts, e);

    try {
        // A new record for each opening, so an old failure does not mark the new line. It must
        // exist before the threads, which get a plain pointer to it.
        health_ = std::make_shared<LineHealth>();
        reader_ = std::make_unique<TReadThread>(*driver_, events_.DataReceived, health_.get());
        driver_->SetEventMask(kEventRxChar);
        writer_ = std::make_unique<TWriteThread>(*driver_, events_.PostToMain, events_.ShowMessage, health_.get(),
                                                 writerDrained_);
    } catch (...) {
        // Threads could not start: leave the port closed, as any failed open does.
        reader_.reset();
        driver_->Close();
        settings_ = kept;
        open_ = false;
        // Passes on whatever was thrown, so this failure need not be an ECommError.
        throw;
    }
    ++openings_;
}

void TCommPort::ClosePort()
{
    if (open_) {
        // Both threads work on the driver, so each is stopped and waited for before the driver
        // closes.
        reader_->StopReader();
        reader_->WaitFor();
        writer_->StopWriter();
        writer_->WaitFor();
        reader_.reset();
        writer_.reset();
        driver_->Close();
        open_ = false;
    }
}

// Changes the record first, then sends all of it if the port is open. With 9600 stored and a new
// rate refused, 9600 is put back and the caller's error code is thrown. On a closed port nothing
// is checked, so nothing is raised here.
template <class Change>
void TCommPort::ApplySetting(std::uint8_t errorCode, Change change)
{
    const LineSettings before = settings_;
    change(settings_);
    if (!open_) return;
    if (const int e = driver_->SetSettings(settings_)) {
        settings_ = before;
        throw ECommError(errorCode, static_cast<std::uint32_t>(e));
    }
}

void TCommPort::SetBaudRate(std::int32_t rate)
{
    // A rate that is not positive can only be refused: store it as 0.
    const auto value = rate > 0 ? static_cast<std::uint32_t>(rate) : 0u;
    try {
        ApplySetting(ceBaudRate, [value](LineSettings& s) { s.BaudRate = value; });
    } catch (const ECommError&) {
        // Reached only with the port open, since a closed one stores any rate unasked.
        rateRefused_ = true;
        throw;
    }
}

void TCommPort::SetByteSize(int dataBits)
{
    // Out of range becomes 0 instead of wrapping: a plain cast would turn 300 into 44.
    const auto value = static_cast<std::uint8_t>(dataBits >= 0 && dataBits <= 255 ? dataBits : 0);
    ApplySetting(ceByteSize, [value](LineSettings& s) { s.ByteSize = value; });
}

void TCommPort::SetParity(LineParity parity)
{
    ApplySetting(ceParity, [parity](LineSettings& s) { s.Parity = parity; });
}

void TCommPort::SetStopBits(LineStopBits stopBits)
{
    ApplySetting(ceStopBits, [stopBits](LineSettings& s) { s.StopBits = stopBits; });
}

void TCommPort::SetHandshaking(Handshaking mode)
{
    // Each mode writes all the flow fields, so nothing of the previous mode stays behind. This
    // also overwrites RTS and DTR as set by SetRTSControl and SetDTRControl; those must be called
    // afterwards to last.
    ApplySetting(ceHandshaking, [mode](LineSettings& s) {
        const bool hardware = mode == Handshaking::Hardware;
        s.OutxCtsFlow = hardware;
        s.DtrControl = hardware ? LineControl::Handshake : LineControl::Disable;
        s.DsrSensitivity = false;
        s.OutX = s.InX = mode == Handshaking::Software;
        s.RtsControl = hardware ? LineControl::Handshake : LineControl::Disable;
    });
}

void TCommPort::SetRTSControl(bool on)
{
    try {
        ApplySetting(ceRTSControl,
                     [on](LineSettings& s) { s.RtsControl = on ? LineControl::Enable : LineControl::Disable; });
    } catch (const ECommError&) {
        // A device that cannot drop RTS (vanished, broken) must not leave the record keyed:
        // the stored settings would key the transmitter again at the next opening.
        if (!on) settings_.RtsControl = LineControl::Disable;
        throw;
    }
}

void TCommPort::SetDTRControl(bool on)
{
    ApplySetting(ceDTRControl,
                 [on](LineSettings& s) { s.DtrControl = on ? LineControl::Enable : LineControl::Disable; });
}

void TCommPort::SetHangUpOnClose(bool on)
{
    // Shares the handshaking code, as the table has none for this setting.
    ApplySetting(ceHandshaking, [on](LineSettings& s) { s.HangUpOnClose = on; });
}

bool TCommPort::IsRTSOn() const
{
    // False under hardware handshaking too, where the record holds Handshake rather than Enable.
    return settings_.RtsControl == LineControl::Enable;
}

bool TCommPort::IsCTSOn()
{
    RequireOpen();
    unsigned status = 0;
    // A status that cannot be read counts as CTS off and raises nothing.
    if (driver_->GetModemStatus(status) != 0) return false;
    return (status & kModemCTS) != 0;
}

void TCommPort::PurgePort()
{
    RequireOpen();
    if (const int e = driver_->Purge()) throw ECommError(cePurge, static_cast<std::uint32_t>(e));
}

void TCommPort::WriteText(const std::string& text)
{
    RequireOpen();
    if (!writer_->QueueText(text)) throw ECommError(ceWrite, 0);
}

void TCommPort::WriteByte(unsigned char byte)
{
    // Built by count, so a zero byte is sent like any other.
    WriteText(std::string(1, static_cast<char>(byte)));
}

std::size_t TCommPort::ReceivedCount()
{
    RequireOpen();
    return reader_->ReceivedCount();
}

std::string TCommPort::TakeReceived()
{
    RequireOpen();
    return reader_->TakeReceived();
}

std::size_t TCommPort::PendingWriteCount()
{
    RequireOpen();
    return writer_->PendingWriteCount();
}

bool TCommPort::LineFailed() const
{
    // The health record outlives closing, so open_ is what makes a closed port answer false.
    return open_ && health_ && health_->Failed();
}

bool TCommPort::LineGone() const
{
    return open_ && health_ && health_->HungUp();
}

bool TCommPort::ClaimRateRefusalReport()
{
    // The exchange runs last, so asking before a refusal does not use up the one report. The first
    // call after it gets true, later ones false until the port is reopened.
    return open_ && rateRefused_ && !std::exchange(rateReported_, true);
}

bool TCommPort::ClaimFailureReport()
{
    // Does not ask for an open port: a failure can still be claimed after closing, until the next
    // opening replaces the record.
    return health_ && health_->ClaimReport();
}

} // namespace zorvek
