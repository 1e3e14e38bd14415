// Text laid into the pane's blocks: no block grows past the limit, line feeds start over,
// and the pieces put back together are the text itself.
#include <gtest/gtest.h>

#include <string>

#include "receive/panelines.h"

namespace zorvek {
namespace {

// Pieces as "text|+continued|...", line feeds as '/'.
std::string Shown(const std::vector<PanePiece>& pieces)
{
    std::string s;
    for (const PanePiece& p : pieces) {
        if (!s.empty()) s += '|';
        if (p.Continues) s += '+';
        for (char c : p.Text) s += c == '\n' ? '/' : c;
    }
    return s;
}

TEST(CutForPane, NoBlockGrowsPastTheLimit)
{
    struct Case {
        const char* Text;
        std::size_t LastBlock;
        const char* Pieces;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"", 4, ""},
        {"ABC", 0, "ABC"},
        {"ABCD", 0, "ABCD"},
        {"ABCDE", 0, "ABCD|+E"},
        {"ABCDEFGHIJ", 0, "ABCD|+EFGH|+IJ"},
        {"AB", 3, "A|+B"},
        {"AB", 4, "+AB"},  // the block before is full: the first character continues it
        {"AB", 9, "+AB"},  // a block already longer (from before the limit) is left as it is
        {"\nABCDE", 4, "/ABCD|+E"},  // a line feed ends the full block without a cut
        {"ABCD\nEFGH\n", 0, "ABCD/EFGH/"},
        {"ABCDE\nFG", 2, "AB|+CDE/FG"},
        {"ABCDEFGH\n\nIJKLM", 0, "ABCD|+EFGH//IJKL|+M"},
    };
    for (const Case& c : cases) {
        const auto pieces = CutForPane(c.Text, c.LastBlock, 4);
        EXPECT_EQ(Shown(pieces), c.Pieces) << c.Text << " after " << c.LastBlock;
        std::string joined;
        for (const PanePiece& p : pieces) joined += p.Text;
        EXPECT_EQ(joined, c.Text);
    }
}

TEST(CutForPane, ALongLineArrivingInSmallStepsKeepsEveryBlockAtTheLimit)
{
    std::size_t lastBlock = 0;
    std::size_t blocks = 1;
    for (int step = 0; step < 1000; ++step) {
        for (const PanePiece& p : CutForPane("RYRYRY", lastBlock)) {
            if (p.Continues) {
                ++blocks;
                lastBlock = 0;
            }
            lastBlock += p.Text.size();
            ASSERT_LE(lastBlock, kPaneBlockChars);
        }
    }
    EXPECT_EQ(blocks, (6000 + kPaneBlockChars - 1) / kPaneBlockChars);
}

} // namespace
} // namespace zorvek
