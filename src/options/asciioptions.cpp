/*
 * Converts the three ASCII framing texts between the settings, the dialog's boxes and a serial
 * port. AsciiFraming alone decides what a word means: the one-word functions pass their text with
 * the other two empty, ApplyAsciiFraming passes all three. AsciiOptionsFrom copies the texts out
 * of the settings, and ConfirmAsciiOptions puts the chosen ones back before it may touch the port.
 */
#include "options/asciioptions.h"

#include <algorithm>

#include "link/commport.h"
#include "link/linecode.h"

namespace zorvek {

AsciiOptions AsciiOptionsFrom(const TerminalSettings& s) { return {s.ASCIIDataBits, s.ASCIIParity, s.ASCIIStopBits}; }

// The words mean what they mean when the code switches to ASCII: one rule, the line code's.
int AsciiDataBits(std::string_view word) { return AsciiFraming(word, {}, {}).ByteSize; }

std::optional<LineParity> AsciiParity(std::string_view word) { return AsciiFraming({}, word, {}).Parity; }

LineStopBits AsciiStopBits(std::string_view word) { return AsciiFraming({}, {}, word).StopBits; }

void ApplyAsciiFraming(TCommPort& port, const AsciiOptions& options)
{
    const LineFraming framing = AsciiFraming(options.DataBits, options.Parity, options.StopBits);
    port.SetByteSize(framing.ByteSize);
    // An unlisted parity word leaves this empty: the port keeps its parity while byte size and
    // stop bits are still set.
    if (framing.Parity) port.SetParity(*framing.Parity);
    port.SetStopBits(framing.StopBits);
}

namespace {
template <std::size_t N>
bool Listed(const std::array<std::string_view, N>& list, std::string_view text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}
} // namespace

bool AsciiOptionsDialogState::Pick(Box box, std::string_view text)
{
    switch (box) {
    case Box::DataBits:
        if (!Listed(kDataBitsChoices, text)) return false;
        boxes_.DataBits = text;
        return true;
    case Box::Parity:
        if (!Listed(kParityChoices, text)) return false;
        boxes_.Parity = text;
        return true;
    case Box::StopBits:
        if (!Listed(kStopBitsChoices, text)) return false;
        boxes_.StopBits = text;
        return true;
    }
    return false;
}

void ConfirmAsciiOptions(TerminalSettings& settings, const AsciiOptions& chosen, TCommPort& port)
{
    // Stored before the port call, because a value the port refuses would otherwise leave by
    // exception with the new texts lost.
    settings.ASCIIDataBits = chosen.DataBits;
    settings.ASCIIParity = chosen.Parity;
    settings.ASCIIStopBits = chosen.StopBits;
    if (settings.Code == "ASCII") ApplyAsciiFraming(port, chosen);
}

} // namespace zorvek
