// libFuzzer target for the viewer files' reader: any bytes must be read without a crash,
// a sanitizer report or a hang, and the result must keep the reader's promises.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "codes/richtext.h"

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Small limits as well, so truncation and the depth bound are reached by short inputs.
    zorvek::RichTextLimits tight;
    tight.MaxTextBytes = 64;
    tight.MaxPieces = 16;
    tight.MaxDepth = 3;

    for (const zorvek::RichTextLimits& limits : {zorvek::RichTextLimits{}, tight}) {
        const zorvek::RichText text = zorvek::ReadRichText(input, limits);
        Check(text.IsRtf == zorvek::LooksLikeRtf(input));
        std::size_t chars = 0, pieces = 0;
        for (const zorvek::RichParagraph& p : text.Paragraphs) {
            ++pieces;
            for (std::size_t i = 0; i < p.Runs.size(); ++i) {
                const zorvek::RichRun& r = p.Runs[i];
                ++pieces;
                Check(!r.Text.empty());
                Check(r.HalfPoints >= 0);
                if (i > 0) Check(r.Bold != p.Runs[i - 1].Bold || r.HalfPoints != p.Runs[i - 1].HalfPoints);
                for (char c : r.Text) Check(c == '\t' || static_cast<unsigned char>(c) >= 0x20);
                chars += r.Text.size();
            }
        }
        Check(chars <= size);
        Check(chars <= limits.MaxTextBytes);
        Check(pieces <= limits.MaxPieces);
    }
    return 0;
}
