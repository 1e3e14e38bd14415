#include "settings/terminalsettings.h"

namespace zorvek {

std::string DefaultPortDevice(int n)
{
    // The first four are the motherboard's UARTs, the next four the usual USB adapters.
    if (n >= 1 && n <= 4) return "/dev/ttyS" + std::to_string(n - 1);
    if (n >= 5 && n <= kPortCount) return "/dev/ttyUSB" + std::to_string(n - 5);
    return {};
}

} // namespace zorvek
