/*
 * Passes each keying request straight to the port's RTS control.
 */
#include "transmit/rtspttoutput.h"

namespace zorvek {

void RtsPttOutput::SetKeyed(bool keyed)
{
    port_.SetRTSControl(keyed);
}

} // namespace zorvek
