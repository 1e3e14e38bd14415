#include "options/asciioptions.h"

#include <algorithm>

#include "link/commport.h"

namespace zorvek {

AsciiOptions AsciiOptionsFrom(const TerminalSettings& s) { return {s.ASCIIDataBits, s.ASCIIParity, s.ASCIIStopBits}; }

int AsciiDataBits(std::string_view word) { return word == "7" ? 7 : 8; }

std::optional<LineParity> AsciiParity(std::string_view word)
{
    if (word == "NONE") return LineParity::None;
    if (word == "EVEN") return LineParity::Even;
    if (word == "ODD") return LineParity::Odd;
    if (word == "MARK") return LineParity::Mark;
    if (word == "SPACE") return LineParity::Space;
    return std::nullopt;
}

LineStopBits AsciiStopBits(std::string_view word) { return word == "2" ? LineStopBits::Two : LineStopBits::One; }

void ApplyAsciiFraming(TCommPort& port, const AsciiOptions& options)
{
    port.SetByteSize(AsciiDataBits(options.DataBits));
    if (const auto parity = AsciiParity(options.Parity)) port.SetParity(*parity);
    port.SetStopBits(AsciiStopBits(options.StopBits));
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
    settings.ASCIIDataBits = chosen.DataBits;
    settings.ASCIIParity = chosen.Parity;
    settings.ASCIIStopBits = chosen.StopBits;
    if (settings.Code == "ASCII") ApplyAsciiFraming(port, chosen);
}

} // namespace zorvek
