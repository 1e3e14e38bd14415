#pragma once
// The decisions of the font and colour dialog, without a screen: the ten choices, the
// lists it offers, the live preview with its two size ranges, and the hand-over of the
// choices to the main window's setters in their fixed order. The dialog widget shows a
// FontDialogState and forwards the operator's actions to it.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "codes/colors.h"
#include "settings/terminalsettings.h"

namespace zorvek {

// The ten boxes, in the dialog's tab order.
enum class FontBox {
    ReceiveFont, ReceiveText, ReceiveSize, EchoColor, ReceiveColor,
    TransmitFont, TransmitText, TransmitSize, HighLight, TransmitColor,
};
inline constexpr std::size_t kFontBoxCount = 10;

// The texts of the ten boxes, as the settings hold them.
struct FontChoices {
    std::array<std::string, kFontBoxCount> Texts;

    std::string& operator[](FontBox box) { return Texts[static_cast<std::size_t>(box)]; }
    const std::string& operator[](FontBox box) const { return Texts[static_cast<std::size_t>(box)]; }
    bool operator==(const FontChoices&) const = default;
};

// The settings' current texts (what the main window's getters return).
FontChoices FontChoicesFrom(const TerminalSettings& settings);

// The colour boxes' list, in the dialog's order (not the order of kNamedColors).
extern const std::array<std::string_view, 16> kColorChoices;
// The size boxes' list.
extern const std::array<std::string_view, 8> kFontSizeChoices;

// The size a preview takes from a typed size: a whole number within the box's range
// (receive 1 to 200, transmit 2 to 199), else nothing and the preview stays as it was.
std::optional<int> ReceivePreviewSize(const std::string& text);
std::optional<int> TransmitPreviewSize(const std::string& text);

// What the preview shows. The four labels start in Courier, 10 point, black; the two
// panels white.
struct FontPreview {
    Rgb ReceiveBackground{255, 255, 255};
    Rgb TransmitBackground{255, 255, 255};
    std::string ReceiveFont = "Courier";   // "Receive Text" and "Echo Text"
    std::string TransmitFont = "Courier";  // "Transmit Text" and "HighLight Text"
    int ReceiveSize = 10;
    int TransmitSize = 10;
    Rgb ReceiveText, EchoText, TransmitText, HighLightText;

    bool operator==(const FontPreview&) const = default;
};

// The main window's side of the hand-over: Set calls the setter of the box's setting
// (SetReceiveTextColor for ReceiveText, ...), which stores the text and applies its
// effect. The size setters raise EConvertError for a text that is not a whole number.
class FontSettingsTarget {
public:
    virtual ~FontSettingsTarget() = default;
    virtual void Set(FontBox box, const std::string& text) = 0;
};

// The order of the hand-over: the four text colours and fonts first, sizes last.
inline constexpr std::array<FontBox, kFontBoxCount> kHandOverOrder = {
    FontBox::ReceiveText, FontBox::TransmitText, FontBox::ReceiveFont, FontBox::TransmitFont,
    FontBox::ReceiveColor, FontBox::TransmitColor, FontBox::EchoColor, FontBox::HighLight,
    FontBox::ReceiveSize, FontBox::TransmitSize};

// Hands every choice to the target in kHandOverOrder. A conversion error stops it at that
// step (the earlier steps stay applied) and its message is returned for the error box.
std::optional<std::string> HandOverFontChoices(const FontChoices& choices, FontSettingsTarget& target);

// One showing of the dialog, from opening to closing.
class FontDialogState {
public:
    // Opening: the boxes take the settings' texts, then the preview follows them. A size
    // that is not a whole number stops the preview there (text colours not set) and is
    // reported by ShowError; the dialog opens all the same.
    explicit FontDialogState(const FontChoices& settings, const FontPreview& preview = {});

    const FontChoices& Boxes() const { return boxes_; }
    const FontPreview& Preview() const { return preview_; }
    const std::optional<std::string>& ShowError() const { return showError_; }
    bool IsOpen() const { return open_; }

    // The operator picked or typed a text: the box takes it and the preview follows.
    // Nothing is handed over.
    void Change(FontBox box, const std::string& text);

    // "&Apply": hands the boxes over and stays open. Returns the error box's text when the
    // hand-over stopped.
    std::optional<std::string> Apply(FontSettingsTarget& target);
    // "&OK": hands the boxes over and closes, unless the hand-over stopped.
    std::optional<std::string> Ok(FontSettingsTarget& target);
    // "&Cancel" or Esc: closes without handing anything over; what Apply handed over stays.
    void Cancel() { open_ = false; }

private:
    void UpdatePreview(FontBox box);

    FontChoices boxes_;
    FontPreview preview_;
    std::optional<std::string> showError_;
    bool open_ = true;
};

} // namespace zorvek
