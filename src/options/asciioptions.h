#pragma once
// The ASCII options: the three framing choices the dialog offers, the words the
// settings hold for them, what each word means on the line, and what confirming the
// dialog does (store always; program the port only while the code is ASCII).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "link/serialdriver.h"
#include "settings/terminalsettings.h"

namespace zorvek {

class TCommPort;

// The three drop-down lists, in the dialog's order.
inline constexpr std::array<std::string_view, 2> kDataBitsChoices = {"7", "8"};
inline constexpr std::array<std::string_view, 5> kParityChoices = {"NONE", "EVEN", "ODD", "MARK", "SPACE"};
inline constexpr std::array<std::string_view, 2> kStopBitsChoices = {"1", "2"};

// The three texts as the settings "ASCIIDataBits", "ASCIIParity", "ASCIIStopBits" hold them.
struct AsciiOptions {
    std::string DataBits;
    std::string Parity;
    std::string StopBits;
    bool operator==(const AsciiOptions&) const = default;
};

AsciiOptions AsciiOptionsFrom(const TerminalSettings& settings);

// The words compared exactly, with case: "7" gives 7 data bits, anything else 8; "2" gives
// two stop bits, anything else one; a parity word outside the list ("Even" included)
// gives nothing, and the port's parity stays as it was.
int AsciiDataBits(std::string_view word);
std::optional<LineParity> AsciiParity(std::string_view word);
LineStopBits AsciiStopBits(std::string_view word);

// Programs the port with the framing of these texts: data bits, parity, stop bits, in that
// order. The port keeps each for its next opening and applies it at once when open; a
// refused value raises the port's ECommError and the later ones are not applied.
void ApplyAsciiFraming(TCommPort& port, const AsciiOptions& options);

// The dialog's boxes while it is shown. Only a listed value can be chosen: typed
// characters are discarded, so "9" never reaches a box.
class AsciiOptionsDialogState {
public:
    enum class Box { DataBits, Parity, StopBits };

    explicit AsciiOptionsDialogState(AsciiOptions options) : boxes_(std::move(options)) {}

    const AsciiOptions& Boxes() const { return boxes_; }
    // Picking from a list; false (and no change) for a text the list does not hold.
    bool Pick(Box box, std::string_view text);

private:
    AsciiOptions boxes_;
};

// "&OK" of the dialog: the settings take the three texts; when the code in force is
// "ASCII" the port is programmed with them at once (its errors reach the caller, the
// settings keep the new texts). Under any other code only the settings change, to be
// applied when the code switches to ASCII. Closing the dialog otherwise calls nothing.
void ConfirmAsciiOptions(TerminalSettings& settings, const AsciiOptions& chosen, TCommPort& port);

} // namespace zorvek
