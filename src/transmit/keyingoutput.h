#pragma once
// The transmitter's keying output as the settings choose it ([Keying] PTT). The transmitter
// holds this one object for the whole run; loading the settings puts the chosen output in
// place behind it.

#include <memory>

#include "transmit/lineptt.h"
#include "transmit/pttoutput.h"

namespace zorvek {

class KeyingOutput final : public PttOutput {
public:
    void Use(std::unique_ptr<PttOutput> output)
    {
        output_ = std::move(output);
        const auto* line = dynamic_cast<const LinePtt*>(output_.get());
        rtsRestsHigh_ = line && line->ReleasedLevel();
        dtrKeys_ = line && line->Line() == PttLine::Dtr;
        rtsKeys_ = line && line->Line() != PttLine::Dtr;
    }
    bool HasOutput() const { return output_ != nullptr; }
    const PttOutput* Output() const { return output_.get(); }
    PttOutput* Output() { return output_.get(); }
    bool FailureReported() const override { return output_ && output_->FailureReported(); }
    void SetKeyed(bool keyed) override
    {
        if (output_) output_->SetKeyed(keyed);
    }
    bool KeyingUnknown() const override { return output_ && output_->KeyingUnknown(); }
    bool KeysPortRts() const override { return output_ && output_->KeysPortRts(); }
    std::string FailureText() const override { return output_ ? output_->FailureText() : std::string(); }
    void ReleaseForExit() override
    {
        if (output_) output_->ReleaseForExit();
    }
    // RTS stays up while released (an inverted RTS keying): nothing may lower it.
    bool RtsRestsHigh() const { return rtsRestsHigh_; }
    bool DtrKeys() const { return dtrKeys_; }
    bool RtsKeys() const { return rtsKeys_; }

private:
    std::unique_ptr<PttOutput> output_;
    bool rtsRestsHigh_ = false;
    bool dtrKeys_ = false;
    bool rtsKeys_ = false;
};

} // namespace zorvek
