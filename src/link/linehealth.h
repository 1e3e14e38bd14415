#pragma once
// What the reader and writer of one port opening have learnt about the line: whether the
// device has hung up or vanished, whether writes keep failing, and whether someone has
// already told the operator, so one dead device gives one report.

#include <atomic>

namespace zorvek {

class LineHealth {
public:
    void SetHungUp() { hungUp_ = true; }
    bool HungUp() const { return hungUp_; }
    void SetWriteFailing(bool failing)
    {
        writeFailing_ = failing;
        // A write that got through again makes a later failure news; a hung-up line stays reported.
        if (!failing && !hungUp_) reported_ = false;
    }
    bool WriteFailing() const { return writeFailing_; }
    bool Failed() const { return hungUp_ || writeFailing_; }

    // True for exactly one caller per failure: that caller shows the report.
    bool ClaimReport() { return !reported_.exchange(true); }

private:
    std::atomic<bool> hungUp_{false};
    std::atomic<bool> writeFailing_{false};
    std::atomic<bool> reported_{false};
};

} // namespace zorvek
