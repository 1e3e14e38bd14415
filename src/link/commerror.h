#pragma once
// The device failure every TCommPort operation raises, with its fixed message.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zorvek {

// Codes raised by TCommPort; 0, 2, 10, 11, 13 and 18 exist only for the message table.
enum CommErrorCode : std::uint8_t {
    ceDeviceError = 0,
    ceBaudRate = 1,
    ceDeviceErrorLower = 2,
    ceStopBits = 3,
    ceParity = 4,
    ceByteSize = 5,
    ceAlreadyOpen = 6,
    ceNotOpen = 7,
    ceCannotOpen = 8,
    ceWrite = 9,
    ceRead = 10,
    ceClose = 11,
    cePurge = 12,
    ceFlush = 13,
    ceGetState = 14,
    ceBaudotMode = 15,
    ceSetState = 16,
    ceTimeouts = 17,
    ceClearStatus = 18,
    ceHandshaking = 19,
    ceRTSControl = 20,
    ceDTRControl = 21,
};

// The message of an error code; empty for a code outside 0..21.
std::string CommErrorMessage(int code);

class ECommError : public std::runtime_error {
public:
    // systemError: the platform's error number behind the failure (errno); carried, never shown.
    ECommError(std::uint8_t code, std::uint32_t systemError);

    std::uint8_t ErrorCode;
    std::uint32_t SystemError;
};

} // namespace zorvek
