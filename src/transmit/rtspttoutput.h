#pragma once
// Keying by the port's RTS line: the wiring the terminal has always had.

#include "link/commport.h"
#include "transmit/pttoutput.h"

namespace zorvek {

class RtsPttOutput final : public PttOutput {
public:
    explicit RtsPttOutput(TCommPort& port) : port_(port) {}
    // On a closed port only the stored setting changes; a refusal raises ECommError 20.
    void SetKeyed(bool keyed) override;

private:
    TCommPort& port_;
};

} // namespace zorvek
