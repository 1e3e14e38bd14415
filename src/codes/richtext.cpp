/*
 * Reads RTF or plain text into paragraphs of runs, each run holding text of one weight and size.
 * The start of the input chooses the reader, and both readers pass their characters and breaks to
 * a Builder, which groups them and enforces the limits. The RTF reader goes through the input
 * once, saving the format at an opening brace and restoring it at the closing one. Once a limit is
 * hit the builder reports itself full, the readers stop, and the result is what was gathered so
 * far, marked as truncated.
 */
#include "codes/richtext.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zorvek {

namespace {

// Collects paragraphs and runs and stops taking more once a limit is reached.
class Builder {
public:
    // The first paragraph costs a piece too. With MaxPieces 0 the builder is full at once, and Add
    // returns before it touches the empty paragraph list.
    explicit Builder(const RichTextLimits& limits) : limits_(limits) { NewParagraph(); }

    bool Full() const { return out_.Truncated; }

    void NewParagraph()
    {
        if (!Take()) return;
        out_.Paragraphs.emplace_back();
    }

    void Add(char c, bool bold, int halfPoints)
    {
        if (Full()) return;
        // Tested before a character is taken, so text of exactly MaxTextBytes is not marked
        // truncated; one more byte is.
        if (textBytes_ >= limits_.MaxTextBytes) {
            out_.Truncated = true;
            return;
        }
        std::vector<RichRun>& runs = out_.Paragraphs.back().Runs;
        // A run goes on while weight and size stay the same; a change opens another, which costs a
        // piece.
        if (runs.empty() || runs.back().Bold != bold || runs.back().HalfPoints != halfPoints) {
            if (!Take()) return;
            runs.push_back(RichRun{{}, bold, halfPoints});
        }
        runs.back().Text.push_back(c);
        ++textBytes_;
    }

    // Moves the result out, so this must be the last call on a builder.
    RichText Finish(bool isRtf)
    {
        // A break at the very end closes the last line; it does not open an empty one.
        if (!out_.Paragraphs.empty() && out_.Paragraphs.back().Runs.empty()) out_.Paragraphs.pop_back();
        out_.IsRtf = isRtf;
        return std::move(out_);
    }

private:
    // Paragraphs and runs draw on the same budget of pieces.
    bool Take()
    {
        if (Full()) return false;
        if (pieces_ >= limits_.MaxPieces) {
            out_.Truncated = true;
            return false;
        }
        ++pieces_;
        return true;
    }

    // A reference: the caller's limits must outlive the builder.
    const RichTextLimits& limits_;
    RichText out_;
    std::size_t textBytes_ = 0;
    std::size_t pieces_ = 0;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Control bytes other than the tab would show as boxes or cut the text short in a viewer.
bool Shown(unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7F); }

RichText ReadPlain(std::string_view input, const RichTextLimits& limits)
{
    Builder b(limits);
    for (std::size_t i = 0; i < input.size() && !b.Full(); ++i) {
        const char c = input[i];
        if (c == '\r' || c == '\n') {
            // A CR LF pair is one break, so "a\r\n\r\nb" gives a, an empty paragraph and b.
            if (c == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
            b.NewParagraph();
        } else if (Shown(static_cast<unsigned char>(c))) {
            b.Add(c, false, 0);
        }
    }
    return b.Finish(false);
}

// Groups whose content is not text of the document.
constexpr std::array<std::string_view, 30> kSkippedDestinations = {
    "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "headerl",
    "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "listtable",
    "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata", "colorschememapping",
    "datastore", "latentstyles", "filetbl", "revtbl", "fldinst", "nonshppict", "shppict", "pgdsctbl"};

bool IsSkippedDestination(std::string_view word)
{
    return std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), word) !=
           kSkippedDestinations.end();
}

struct Format {
    bool Bold = false;
    // 0 until \fs sets a size, and again after \plain.
    int HalfPoints = 0;
    bool Skip = false;  // inside a group that shows nothing
    int UnicodeSkip = 1;  // fallback characters after \u
};

class RtfReader {
public:
    RtfReader(std::string_view input, const RichTextLimits& limits) : in_(input), b_(limits), limits_(limits) {}

    RichText Read(std::size_t start)
    {
        std::size_t i = start;
        while (i < in_.size() && !b_.Full()) {
            const char c = in_[i];
            if (c == '{') {
                OpenGroup();
                ++i;
            } else if (c == '}') {
                ++i;
                if (!CloseGroup()) break;  // the document's own group has ended
            } else if (c == '\\') {
                i = Control(i);
            } else {
                ++i;
                firstInGroup_ = false;
                // Line ends in RTF source are layout of the file, not of the text.
                if (c != '\r' && c != '\n') Emit(c);
            }
        }
        return b_.Finish(true);
    }

private:
    // With MaxDepth 2, the third brace of "{{{" saves the format and turns output off; deeper ones
    // only raise overflow_, so the stack stops growing.
    void OpenGroup()
    {
        pendingSkip_ = 0;
        firstInGroup_ = true;
        if (overflow_ > 0 || stack_.size() >= limits_.MaxDepth) {
            // Too deep to keep a format per group: everything this deep shows nothing.
            if (overflow_++ == 0) {
                beforeOverflow_ = cur_;
                cur_.Skip = true;
            }
            return;
        }
        stack_.push_back(cur_);
    }

    // False when the outermost group closed.
    bool CloseGroup()
    {
        pendingSkip_ = 0;
        firstInGroup_ = false;
        if (overflow_ > 0) {
            // The brace that began the overflow is closed, so the format from before it returns.
            if (--overflow_ == 0) cur_ = beforeOverflow_;
            return true;
        }
        if (stack_.empty()) return false;
        cur_ = stack_.back();
        stack_.pop_back();
        return !stack_.empty();
    }

    // Characters in a skipped group return first and leave the fallback count alone.
    void Emit(char c)
    {
        if (cur_.Skip) return;
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (Shown(static_cast<unsigned char>(c))) b_.Add(c, cur_.Bold, cur_.HalfPoints);
    }

    void Paragraph()
    {
        if (!cur_.Skip) b_.NewParagraph();
    }

    // Reads the control word or symbol at in_[i] == '\\'; returns where reading goes on.
    std::size_t Control(std::size_t i)
    {
        const std::size_t n = in_.size();
        if (i + 1 >= n) return n;
        const char d = in_[i + 1];
        if (IsLetter(d)) return Word(i + 1);
        const bool first = firstInGroup_;
        firstInGroup_ = false;
        switch (d) {
        case '\'': {
            std::size_t j = i + 2;
            int value = 0, digits = 0;
            while (digits < 2 && j < n && HexValue(in_[j]) >= 0) {
                value = value * 16 + HexValue(in_[j]);
                ++j;
                ++digits;
            }
            // \'e9 gives 14 * 16 + 9 = 233, passed on as that byte; with fewer than two hex digits
            // nothing is shown.
            if (digits == 2) Emit(static_cast<char>(value));
            return j;
        }
        case '\\': case '{': case '}': Emit(d); break;
        case '~': Emit(static_cast<char>(0xA0)); break;
        case '_': Emit('-'); break;
        // For a backslash before CR LF this takes the CR and Read ignores the LF, so the result is
        // one break.
        case '\r': case '\n': Paragraph(); break;
        case '*':
            // Marks a destination we do not know; only its own group is skipped.
            if (first) cur_.Skip = true;
            firstInGroup_ = first;  // the destination word follows and may be known
            break;
        default: break;  // optional hyphen, index marks and unknown symbols show nothing
        }
        return i + 2;
    }

    // start is at the word's first letter. Reads the letters, an optional signed number and one
    // blank, then compares the complete word, so \pard is not taken for \par; an unknown word
    // shows nothing.
    std::size_t Word(std::size_t start)
    {
        const std::size_t n = in_.size();
        std::size_t j = start;
        while (j < n && IsLetter(in_[j])) ++j;
        const std::string_view word = in_.substr(start, j - start);
        bool hasParam = false;
        bool negative = false;
        std::int64_t param = 0;
        // A minus belongs to the word only when a digit follows; otherwise it is left as text.
        if (j < n && in_[j] == '-' && j + 1 < n && IsDigit(in_[j + 1])) {
            negative = true;
            ++j;
        }
        while (j < n && IsDigit(in_[j])) {
            hasParam = true;
            // The cap keeps a long row of digits from overflowing: the largest sum before it,
            // 10,000,000,009, fits in 64 bits.
            param = std::min<std::int64_t>(param * 10 + (in_[j] - '0'), 1'000'000'000);
            ++j;
        }
        if (negative) param = -param;
        if (j < n && in_[j] == ' ') ++j;  // the delimiting blank belongs to the word

        const bool first = firstInGroup_;
        firstInGroup_ = false;
        // The Skip set here lasts until the group's closing brace brings back the saved format.
        if (first && IsSkippedDestination(word)) {
            cur_.Skip = true;
        } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
            Paragraph();
        } else if (word == "b") {
            // \b and \b1 turn bold on, \b0 turns it off.
            cur_.Bold = !hasParam || param != 0;
        } else if (word == "fs") {
            const std::int64_t size = hasParam ? param : 24;
            // Zero and negative sizes leave the current one in place.
            if (size > 0) cur_.HalfPoints = static_cast<int>(std::min<std::int64_t>(size, 3276));
        } else if (word == "plain") {
            cur_.Bold = false;
            cur_.HalfPoints = 0;
        } else if (word == "tab") {
            Emit('\t');
        } else if (word == "emdash" || word == "endash") {
            Emit('-');
        } else if (word == "bullet") {
            Emit(static_cast<char>(0xB7));
        } else if (word == "lquote" || word == "rquote") {
            Emit('\'');
        } else if (word == "ldblquote" || word == "rdblquote") {
            Emit('"');
        } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
            Emit(' ');
        } else if (word == "uc") {
            cur_.UnicodeSkip = static_cast<int>(std::clamp<std::int64_t>(param, 0, 8));
        } else if (word == "u" && hasParam) {
            // The number is a signed 16-bit value: -3913 stands for 61623.
            const std::int64_t code = param < 0 ? param + 65536 : param;
            Emit(code >= 0 && code < 256 ? static_cast<char>(code) : '?');
            pendingSkip_ = cur_.UnicodeSkip;
        } else if (word == "bin") {
            // Raw bytes follow; they are data, never text or control words.
            const std::size_t count = hasParam && param > 0 ? static_cast<std::size_t>(param) : 0;
            // Limited to what is left, so an oversized count ends the reading at the end of the
            // input.
            j += std::min(count, n - j);
        }
        return j;
    }

    std::string_view in_;
    Builder b_;
    const RichTextLimits& limits_;
    std::vector<Format> stack_;
    Format cur_;
    Format beforeOverflow_;
    std::size_t overflow_ = 0;
    // Fallback characters still to drop; a brace of either kind clears it.
    int pendingSkip_ = 0;
    // True just after an opening brace, and still after a \* that follows it; a destination word
    // counts only there.
    bool firstInGroup_ = false;
};

// The offset of the opening brace after leading blanks and line ends, or npos when the input is
// not RTF.
std::size_t RtfStart(std::string_view input)
{
    std::size_t i = 0;
    while (i < input.size() && (input[i] == ' ' || input[i] == '\t' || input[i] == '\r' || input[i] == '\n')) ++i;
    return input.substr(i).starts_with("{\\rtf") ? i : std::string_view::npos;
}

} // namespace

bool LooksLikeRtf(std::string_view input) { return RtfStart(input) != std::string_view::npos; }

RichText ReadRichText(std::string_view input, const RichTextLimits& limits)
{
    const std::size_t start = RtfStart(input);
    if (start == std::string_view::npos) return ReadPlain(input, limits);
    return RtfReader(input, limits).Read(start);
}

std::string PlainTextOf(const RichText& text)
{
    std::string out;
    for (std::size_t p = 0; p < text.Paragraphs.size(); ++p) {
        // A separator, not a terminator: no line end follows the last paragraph.
        if (p > 0) out += '\n';
        for (const RichRun& run : text.Paragraphs[p].Runs) out += run.Text;
    }
    return out;
}

} // namespace zorvek
