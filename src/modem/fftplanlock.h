#pragma once
// FFTW's planner is not thread-safe, and liquid-dsp plans its transforms with FFTW: every
// plan made or destroyed in this program, directly or through liquid-dsp, holds this lock.

#include <mutex>

namespace zorvek {

std::mutex& FftPlanLock();

} // namespace zorvek
