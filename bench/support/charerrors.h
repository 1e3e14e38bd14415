#pragma once
// The character error rate the modem benchmarks print: the text sent and the text received
// are both encoded as our transmitter would send them, and compared code by code.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "codes/baudotencoder.h"

namespace zorvek::bench {

inline std::string Codes(const std::string& text) { return BaudotEncoder().EncodeTransmitText(text); }

// Insertions, deletions and substitutions that turn a into b.
inline std::size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// In percent of the codes sent.
inline double Cer(const std::string& sentText, const std::string& receivedText)
{
    const std::string sent = Codes(sentText);
    return 100.0 * static_cast<double>(EditDistance(sent, Codes(receivedText))) / static_cast<double>(sent.size());
}

} // namespace zorvek::bench
