/*
 * Lets code written against TransmitLine drive a TCommPort. The adapter keeps no line state of its
 * own, so each query asks the port afresh.
 */
#pragma once
// The transmit engine's line over the program's serial port.

#include <functional>

#include "link/commport.h"
#include "transmit/transmitline.h"

namespace zorvek {

class CommPortLine final : public TransmitLine {
public:
    // `settleWait` is SettlePort's plain pause (milliseconds).
    CommPortLine(TCommPort& port, std::function<void(int ms)> settleWait);

    bool IsOpen() const override;
    bool IsCTSOn() override;
    bool IsRTSOn() const override;
    std::size_t PendingWriteCount() override;
    bool OutputInFlight() override { return port_.OutputInFlight(); }
    void SetCarrier(bool on) override { port_.SetCarrier(on); }
    void WriteText(const std::string& text) override;
    void WriteByte(unsigned char byte) override;
    void Settle() override;
    int CharacterTimeMs() const override;
    std::chrono::nanoseconds CharacterTime() const override;
    std::uint64_t Openings() const override;
    bool Failed() const override;
    bool ClaimFailureReport() override;

private:
    // Held by reference and not owned: the port must outlive this object.
    TCommPort& port_;
    // Kept for the object's whole life, since every Settle hands it to SettlePort again.
    std::function<void(int ms)> settleWait_;
};

} // namespace zorvek
