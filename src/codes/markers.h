#pragma once
// The telex message markers in received text: NNNN ends a message, ZCZC starts one.

#include <string>
#include <string_view>

namespace zorvek {

struct NNNNSplit {
    int Result = 0;      // 0: no marker; 1: marker, nothing after it; 2: marker and text after it
    std::string Before;  // up to and including the fourth N
    std::string After;   // the rest, without up to two line-end characters at its start
};

// Finds the end-of-message marker, four N or n in a row in any mix of case, in received text
// that arrives piece by piece: the run of N counted so far is kept between calls, so a marker
// split over two pieces is still found. One splitter per capture stream.
class NNNNSplitter {
public:
    NNNNSplit SplitAtNNNN(std::string_view text);

    // The end of the first marker in text, counting the run kept from earlier text: the
    // position just after its fourth N, where the scan stops; npos when text holds none (the
    // run is then counted to its end). A run starts again after each marker, so "NNNNNNNN"
    // holds two and every marker is found wherever the text is cut into pieces.
    std::size_t FindNNNN(std::string_view text);

    // N or n letters seen in a row at the end of the text examined so far.
    int NRunLength() const { return NRunLength_; }

private:
    int NRunLength_ = 0;
};

// Cuts everything before the start-of-message header, recognised by its first three letters
// ZCZ in either case each ("QRV? ZCZC AB12" -> "ZCZC AB12"). A letter that breaks a partial
// match is not tried again as a new start, so "ZZCZ" holds no header. False and the text
// unchanged when there is none.
bool TrimToZCZC(std::string& text);

} // namespace zorvek
