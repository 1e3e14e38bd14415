/*
 * Carries ten font and colour texts from the settings through the dialog's boxes to the main
 * window's setters, with a preview that follows the boxes. The constructor fills boxes and
 * preview, Change updates one box and its part of the preview, and Apply and Ok both go through
 * HandOverFontChoices. Boxes hold raw text throughout, so a size may sit in a box that the preview
 * never took.
 */
#include "options/fontchoices.h"

#include "settings/convert.h"

namespace zorvek {

const std::array<std::string_view, 16> kColorChoices = {
    "Black", "Teal", "Gray", "Silver", "Lime", "Yellow", "Blue", "Fuchsia",
    "Aqua", "White", "Red", "Maroon", "Green", "Olive", "Navy", "Purple"};

const std::array<std::string_view, 8> kFontSizeChoices = {"8", "9", "10", "11", "12", "14", "16", "18"};

FontChoices FontChoicesFrom(const TerminalSettings& s)
{
    FontChoices c;
    c[FontBox::ReceiveFont] = s.ReceiveFont;
    c[FontBox::ReceiveText] = s.ReceiveText;
    c[FontBox::ReceiveSize] = s.ReceiveFontSize;
    c[FontBox::EchoColor] = s.EchoColor;
    // Receive is the receive panel's background colour, not its text colour: the preview paints
    // ReceiveBackground from this box. Transmit below is used the same way.
    c[FontBox::ReceiveColor] = s.Receive;
    c[FontBox::TransmitFont] = s.TransmitFont;
    c[FontBox::TransmitText] = s.TransmitText;
    c[FontBox::TransmitSize] = s.TransmitFontSize;
    c[FontBox::HighLight] = s.TransmitHighLight;
    c[FontBox::TransmitColor] = s.Transmit;
    return c;
}

namespace {

// Folds "not a number" and "out of range" into the same empty result, so a half-typed size never
// throws while the operator types. Both ends count: 200 passes for receive, 201 does not.
std::optional<int> WholeNumberWithin(const std::string& text, int low, int high)
{
    try {
        const int n = StrToInt(text);
        if (n >= low && n <= high) return n;
    } catch (const EConvertError&) {
    }
    return std::nullopt;
}

} // namespace

std::optional<int> ReceivePreviewSize(const std::string& text) { return WholeNumberWithin(text, 1, 200); }
std::optional<int> TransmitPreviewSize(const std::string& text) { return WholeNumberWithin(text, 2, 199); }

std::optional<std::string> HandOverFontChoices(const FontChoices& choices, FontSettingsTarget& target)
{
    try {
        // With the sizes last, a receive size the setter rejects leaves the other eight choices
        // applied and the transmit size not tried.
        for (FontBox box : kHandOverOrder) target.Set(box, choices[box]);
    } catch (const EConvertError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

FontDialogState::FontDialogState(const FontChoices& settings, const FontPreview& preview)
    : boxes_(settings), preview_(preview)
{
    preview_.ReceiveBackground = ColorFromName(boxes_[FontBox::ReceiveColor]);
    preview_.TransmitBackground = ColorFromName(boxes_[FontBox::TransmitColor]);
    preview_.ReceiveFont = boxes_[FontBox::ReceiveFont];
    preview_.TransmitFont = boxes_[FontBox::TransmitFont];
    // The two conversions share one try: if only the transmit size fails, the receive size is
    // already in the preview, while the four text colours keep what the caller's preview held.
    try {
        // Opening converts without the live preview's range check.
        preview_.ReceiveSize = StrToInt(boxes_[FontBox::ReceiveSize]);
        preview_.TransmitSize = StrToInt(boxes_[FontBox::TransmitSize]);
    } catch (const EConvertError& e) {
        showError_ = e.what();
        return;
    }
    preview_.ReceiveText = ColorFromName(boxes_[FontBox::ReceiveText]);
    preview_.EchoText = ColorFromName(boxes_[FontBox::EchoColor]);
    preview_.TransmitText = ColorFromName(boxes_[FontBox::TransmitText]);
    preview_.HighLightText = ColorFromName(boxes_[FontBox::HighLight]);
}

void FontDialogState::Change(FontBox box, const std::string& text)
{
    // The box takes the text even if the preview refuses it. A receive size of "500" leaves the
    // preview size alone, yet Apply hands "500" over.
    boxes_[box] = text;
    UpdatePreview(box);
}

void FontDialogState::UpdatePreview(FontBox box)
{
    const std::string& text = boxes_[box];
    switch (box) {
    case FontBox::ReceiveFont: preview_.ReceiveFont = text; break;
    case FontBox::TransmitFont: preview_.TransmitFont = text; break;
    case FontBox::ReceiveText: preview_.ReceiveText = ColorFromName(text); break;
    case FontBox::TransmitText: preview_.TransmitText = ColorFromName(text); break;
    case FontBox::EchoColor: preview_.EchoText = ColorFromName(text); break;
    case FontBox::HighLight: preview_.HighLightText = ColorFromName(text); break;
    case FontBox::ReceiveColor: preview_.ReceiveBackground = ColorFromName(text); break;
    case FontBox::TransmitColor: preview_.TransmitBackground = ColorFromName(text); break;
    case FontBox::ReceiveSize:
        if (const auto size = ReceivePreviewSize(text)) preview_.ReceiveSize = *size;
        break;
    case FontBox::TransmitSize:
        if (const auto size = TransmitPreviewSize(text)) preview_.TransmitSize = *size;
        break;
    }
}

std::optional<std::string> FontDialogState::Apply(FontSettingsTarget& target)
{
    return HandOverFontChoices(boxes_, target);
}

std::optional<std::string> FontDialogState::Ok(FontSettingsTarget& target)
{
    auto error = HandOverFontChoices(boxes_, target);
    // After a failed hand-over the dialog stays open with its boxes intact, so the operator can
    // correct the text and try again.
    if (!error) open_ = false;
    return error;
}

} // namespace zorvek
