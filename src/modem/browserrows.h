#pragma once
// What the signal browser's pane shows, one row per signal: its tones, rate and SNR, and
// the last line of its text as it comes, each signal read in its own shift.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "codes/baudotdecoder.h"
#include "modem/tuningfeed.h"

namespace zorvek {

struct BrowserRow {
    BrowsedSignal Signal;
    std::string LastLine;  // what the signal printed since its last line end (or the line before, when empty)
};

class BrowserRows {
public:
    // A line shown no longer than this: its newest characters.
    static constexpr std::size_t kLineLimit = 160;

    // The rows become the signals listed, in the order found; their text grows.
    void Apply(const TuningFeed::BrowserUpdate& update);
    const std::vector<BrowserRow>& Rows() const { return rows_; }

private:
    struct Text {
        BaudotDecoder Decoder;
        std::string Line, Previous;
    };
    std::vector<BrowserRow> rows_;
    std::map<int, Text> text_;
};

// The space-delimited word of a row's line at character `at` (DL1ABC/P whole), as a double
// click in the receive pane takes a callsign; empty on a space or beyond the line.
std::string WordAt(const std::string& line, std::size_t at);

// The rate the terminal's rate menu names for a bit rate found (45.45 -> "45").
std::string RateNameOf(double baud);

} // namespace zorvek
