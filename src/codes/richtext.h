#pragma once
// The text of the two viewer files: a small rich-text (RTF) reader of our own, with a
// plain-text fallback. It understands paragraphs, bold, font size, groups and the
// character escapes, and skips what it does not show (font and colour tables, "\*"
// destinations, pictures, document information). Any input is read without failing:
// binary or malformed files show what can be shown. Time is linear in the input and the
// result is bounded by the limits below, so a huge or hostile file cannot hang the viewer.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorvek {

struct RichRun {
    std::string Text;     // 8-bit (Latin-1) characters; tabs kept, other control bytes dropped
    bool Bold = false;
    int HalfPoints = 0;   // font size in half points, as RTF counts it; 0: the viewer's default

    bool operator==(const RichRun&) const = default;
};

struct RichParagraph {
    std::vector<RichRun> Runs;  // adjacent runs always differ in format; none is empty

    bool operator==(const RichParagraph&) const = default;
};

struct RichText {
    std::vector<RichParagraph> Paragraphs;
    bool IsRtf = false;      // read as RTF (else as plain text)
    bool Truncated = false;  // a limit was reached; the rest of the input was not read
};

struct RichTextLimits {
    std::size_t MaxTextBytes = 32u << 20;  // characters kept, over all runs
    std::size_t MaxPieces = 1u << 20;      // runs plus paragraphs
    std::size_t MaxDepth = 256;            // group nesting that keeps its own format
};

// RTF when the input starts with "{\rtf" (leading blanks and line ends allowed), plain
// text otherwise. Plain text splits into paragraphs at CR LF, lone CR or lone LF; a line
// end at the very end adds no empty paragraph.
RichText ReadRichText(std::string_view input, const RichTextLimits& limits = {});

// True when ReadRichText would read the input as RTF.
bool LooksLikeRtf(std::string_view input);

// All characters of the text, paragraphs joined by "\n": what a plain viewer shows.
std::string PlainTextOf(const RichText& text);

} // namespace zorvek
