/*
 * Looks up the fixed text of a serial failure by using its code as the index into one table, so
 * the table's order must follow the numbers of CommErrorCode. The exception takes its what() text
 * from the same lookup and carries the platform's error number beside it.
 */
#include "link/commerror.h"

#include <array>

namespace zorvek {

namespace {

// Code 21 repeats the RTS text on purpose: operators have always seen it for DTR too.
constexpr std::array<const char*, 22> kMessages = {
    "Serial Port Device Error.",
    "Serial Port Device does not support Baud Rate selected.",
    "Serial Port Device error.",
    "Serial Port Device does not support Stop Bits selected.",
    "Serial Port Device does not support Parity selected.",
    "Serial Port Device does not support Byte Size selected.",
    "Serial Port Device is already open.",
    "Serial Port Device is not open.",
    "Serial Port Device can not be opened.",
    "Error writing data to Serial Port Device.",
    "Error reading data from Serial Port Device.",
    "Error closing Serial Port Device.",
    "Error purging data from Serial Port Device.",
    "Error flushing data from Serial Port Device.",
    "Error getting state from Serial Port Device.",
    "Baudot Mode not supported by Serial Port Device.",
    "Error setting Serial Port Device state.",
    "Error setting Serial Port Device timeouts.",
    "Error clearing Serial Port Device status.",
    "Error setting Serial Port Device handshaking.",
    "Error setting Serial Port Device RTS Control.",
    "Error setting Serial Port Device RTS Control.",
};

} // namespace

std::string CommErrorMessage(int code)
{
    // Checked before the cast, which would turn -1 into a huge index. Code 21 is the last with a
    // text; 22 gives an empty string.
    if (code < 0 || code >= static_cast<int>(kMessages.size())) return {};
    return kMessages[static_cast<std::size_t>(code)];
}

// A code beyond the table still makes a valid exception: what() is then empty and ErrorCode keeps
// the number.
ECommError::ECommError(std::uint8_t code, std::uint32_t systemError)
    : std::runtime_error(CommErrorMessage(code)), ErrorCode(code), SystemError(systemError)
{
}

} // namespace zorvek
