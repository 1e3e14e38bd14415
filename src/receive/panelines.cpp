/*
 * Walks the text once, counting characters in the open block; the pieces are views into the
 * caller's text, which must outlive them.
 */
#include "receive/panelines.h"

namespace zorvek {

std::vector<PanePiece> CutForPane(std::string_view text, std::size_t lastBlockChars, std::size_t blockChars)
{
    std::vector<PanePiece> pieces;
    std::size_t begin = 0;  // start of the piece being gathered
    bool continues = false;
    std::size_t block = lastBlockChars;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            block = 0;
            continue;
        }
        if (block >= blockChars) {
            // With blockChars 4 and lastBlockChars 3, "abcdef" gives "a", "bcde", "f"; a block
            // already full yields no empty piece.
            if (i > begin) pieces.push_back({text.substr(begin, i - begin), continues});
            begin = i;
            continues = true;
            block = 0;
        }
        ++block;
    }
    if (begin < text.size()) pieces.push_back({text.substr(begin), continues});
    return pieces;
}

} // namespace zorvek
