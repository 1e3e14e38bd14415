/*
 * Strings together the codes of a text and leaves out a shift code the far end does not need.
 */
#include "codes/baudotencoder.h"

namespace zorvek {

std::string BaudotEncoder::EncodeTransmitText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const std::string codes = BaudotEncode(c);
        if (codes.empty()) continue;
        const auto first = static_cast<std::uint8_t>(codes[0]);
        const bool explicitShift = c == '<' || c == '>';
        std::string_view send = codes;
        if (first == kFigsCode || first == kLtrsCode) {
            const auto wanted = static_cast<ShiftState>(first);
            // In LTRS, "AB1" goes out without 31 before A and B but with 27 before 1; "<" keeps
            // its 31, which is its only code.
            if (TransmitShift_ == wanted && !explicitShift) send.remove_prefix(1);
            TransmitShift_ = wanted;
        }
        out += send;
    }
    return out;
}

} // namespace zorvek
