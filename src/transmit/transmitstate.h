#pragma once
// The transmit engine's runtime state, one object for the whole run: what waits to be
// sent, how far the pane's first line and a text file have been taken, the keying, the
// dead-man flag, the idle count, the "%" macro being collected and the transmit shift.

#include <string>
#include <vector>

#include "codes/baudotencoder.h"

namespace zorvek {

struct TransmitState {
    std::string SendBuffer;           // characters waiting to be sent, oldest first
    int SentPosition = 0;             // characters of the pane's first line already taken
    bool PTTKeyed = false;            // the keying the cycle (or a release) last asked for
    bool PTTApplied = false;          // the keying SetPTT last applied to the output
    bool CTSSeen = false;             // clear-to-send was on at the last check
    bool SendingFile = false;         // a text file is being sent
    std::vector<std::string> FileLines;  // the file's lines not yet finished, first first
    int FileLinePosition = 0;         // characters already taken from FileLines' first line
    bool DeadManArmed = false;        // a dead-man tick has passed without a written character
    int IdleCount = 0;                // idle characters since text last waited

    // A "%" has been taken and its partner not yet; MacroText is what was collected.
    bool PercentTaken = false;
    std::string MacroText;

    // The one owner of the transmit shift: the far end's shift after what was encoded.
    BaudotEncoder Encoder;

    // Clear TX: nothing waits any more and the next line starts unsent. The macro being
    // collected is kept, so a "%" taken just before still pairs with the next character.
    void ClearSendBuffer()
    {
        SendBuffer.clear();
        SentPosition = 0;
    }
};

} // namespace zorvek
