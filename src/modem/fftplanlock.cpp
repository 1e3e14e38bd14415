/*
 * Hands every caller one shared mutex.
 */
#include "modem/fftplanlock.h"

namespace zorvek {

std::mutex& FftPlanLock()
{
    // Built thread-safely on first call, even during static initialisation.
    static std::mutex lock;
    return lock;
}

} // namespace zorvek
