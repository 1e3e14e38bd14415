#pragma once
// How appended text is laid into the receive pane's blocks. A line that never ends (a
// station that ends its lines with CR alone) would grow one block without limit, and each
// append lays out the whole block again; past kPaneBlockChars the line goes on in a
// continuation block, so an append costs the same whatever the line's length. The
// continuation is the same line: the pane's text read back (save, copy) has no break there.

#include <cstddef>
#include <string_view>
#include <vector>

namespace zorvek {

inline constexpr std::size_t kPaneBlockChars = 256;

struct PanePiece {
    std::string_view Text;  // characters of text, line feeds included
    bool Continues = false;  // starts a continuation block of the line before
};

// Cuts text (line feed = line break) for a pane whose last block holds lastBlockChars
// characters, so that no block grows past blockChars. The pieces, in order, are text.
std::vector<PanePiece> CutForPane(std::string_view text, std::size_t lastBlockChars,
                                  std::size_t blockChars = kPaneBlockChars);

} // namespace zorvek
