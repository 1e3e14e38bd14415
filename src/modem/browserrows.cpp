#include "modem/browserrows.h"

#include <cmath>

namespace zorvek {

void BrowserRows::Apply(const TuningFeed::BrowserUpdate& update)
{
    for (const auto& [id, codes] : update.Codes) {
        Text& t = text_[id];
        // Line ends and spaces as a teleprinter's: CR is the line's end, LF starts the next.
        for (const char c : t.Decoder.DecodeReceivedText(codes, DecodeOptions{true, false})) {
            if (c == '\r' || c == '\n') {
                if (!t.Line.empty()) t.Previous = std::exchange(t.Line, {});
            } else if (static_cast<unsigned char>(c) >= ' ') {
                t.Line += c;
                if (t.Line.size() > kLineLimit) t.Line.erase(0, t.Line.size() - kLineLimit);
            }
        }
    }
    rows_.clear();
    std::map<int, Text> kept;
    for (const BrowsedSignal& s : update.Signals) {
        Text& t = text_[s.Id];
        rows_.push_back({s, t.Line.empty() ? t.Previous : t.Line});
        kept[s.Id] = std::move(t);
    }
    // A signal no longer listed has no row and keeps no text.
    text_ = std::move(kept);
}

std::string WordAt(const std::string& line, std::size_t at)
{
    if (at >= line.size() || line[at] == ' ') return {};
    std::size_t start = at, end = at;
    while (start > 0 && line[start - 1] != ' ') --start;
    while (end < line.size() && line[end] != ' ') ++end;
    return line.substr(start, end - start);
}

std::string RateNameOf(double baud)
{
    if (std::fabs(baud - 45.45) < 0.1) return "45";
    if (std::fabs(baud - 56.88) < 0.1) return "57";
    return std::to_string(static_cast<int>(std::lround(baud)));
}

} // namespace zorvek
