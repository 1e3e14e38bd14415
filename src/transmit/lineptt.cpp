/*
 * Switches the chosen modem line to follow keying; with RtsInverted, keying lowers RTS and
 * releasing raises it.
 */
#include "transmit/lineptt.h"

namespace zorvek {

void LinePtt::SetKeyed(bool keyed)
{
    switch (line_) {
    case PttLine::Rts: port_.SetRTSControl(keyed); break;
    case PttLine::Dtr: port_.SetDTRControl(keyed); break;
    case PttLine::RtsInverted: port_.SetRTSControl(!keyed); break;
    }
}

} // namespace zorvek
