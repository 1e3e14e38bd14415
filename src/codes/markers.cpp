/*
 * Scans received text letter by letter for the end and start markers. The splitter's two searches
 * share one run count, so each piece should go to just one of them, once and in order of arrival.
 * The search for the start marker keeps nothing between calls.
 */
#include "codes/markers.h"

namespace zorvek {

NNNNSplit NNNNSplitter::SplitAtNNNN(std::string_view text)
{
    if (NRunLength_ >= 4) NRunLength_ = 0;  // the previous marker is finished
    NNNNSplit split;
    bool found = false;
    std::size_t end = text.size();  // end of Before
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        NRunLength_ = (c == 'N' || c == 'n') ? NRunLength_ + 1 : 0;
        // After a piece ending in "NN", the piece "NN\r\nAB" is cut at 2 and leaves "AB" in After.
        // The scan still runs on, to count the Ns at the end of the piece.
        if (!found && NRunLength_ >= 4) {
            found = true;
            end = i + 1;
        }
    }
    split.Before = text.substr(0, end);
    std::string_view after = text.substr(end);
    for (int n = 0; n < 2 && !after.empty() && (after[0] == '\r' || after[0] == '\n'); ++n)
        after.remove_prefix(1);
    split.After = after;
    split.Result = !found ? 0 : after.empty() ? 1 : 2;
    return split;
}

std::size_t NNNNSplitter::FindNNNN(std::string_view text)
{
    if (NRunLength_ >= 4) NRunLength_ = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        NRunLength_ = (text[i] == 'N' || text[i] == 'n') ? NRunLength_ + 1 : 0;
        // The run stays at 4 here; the next call clears it.
        if (NRunLength_ == 4) return i + 1;
    }
    return std::string_view::npos;
}

bool TrimToZCZC(std::string& text)
{
    constexpr std::string_view kUpper = "ZCZC", kLower = "zczc";
    std::size_t matched = 0;
    for (std::size_t j = 0; j < text.size(); ++j) {
        const char c = text[j];
        matched = (c == kUpper[matched] || c == kLower[matched]) ? matched + 1 : 0;
        if (matched == 3) {
            // j is at the third matched letter, so the header begins at j - 2.
            text.erase(0, j - 2);
            return true;
        }
    }
    return false;
}

} // namespace zorvek
