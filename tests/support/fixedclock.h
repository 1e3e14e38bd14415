#pragma once
// A wall clock that always reads one local instant in one time zone.

#include <chrono>

#include "codes/clock.h"

namespace zorvek::testkit {

class FixedClock : public Clock {
public:
    FixedClock(std::chrono::local_seconds local, int biasMinutes) : local_(local), bias_(biasMinutes) {}
    std::chrono::local_seconds LocalNow() const override { return local_; }
    int TimeZoneBiasMinutes() const override { return bias_; }

private:
    std::chrono::local_seconds local_;
    int bias_;
};

} // namespace zorvek::testkit
