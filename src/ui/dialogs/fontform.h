#pragma once
// The font and colour dialog. Created once at start-up, hidden; each showing takes the
// settings' texts and a FontSettingsTarget (the main window's setters) and hands the
// choices to it on Apply and OK. The decisions (preview, size ranges, hand-over order)
// are FontDialogState's; this class only shows them.

#include <QDialog>

#include <array>
#include <optional>

#include "options/fontchoices.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace zorvek {

class Platform;

class TFontForm : public QDialog {
    Q_OBJECT
public:
    TFontForm(Platform& platform, QWidget* parent);

    // Fills the boxes and the preview from `settings` (FormShow) without showing; Apply and
    // OK hand over to `target` until the next Load.
    void Load(const FontChoices& settings, FontSettingsTarget& target);
    // Load, then show modally until OK, Cancel or Esc.
    void Execute(const FontChoices& settings, FontSettingsTarget& target);

    QComboBox* Box(FontBox box) const { return boxes_[static_cast<std::size_t>(box)]; }
    const FontDialogState* State() const { return state_ ? &*state_ : nullptr; }

    void OKBtnClick();
    void ApplyBtnClick();
    void CancelBtnClick();

private:
    void GetFontNames();
    void Changed(FontBox box, const QString& text);
    void ShowPreview();

    Platform& platform_;
    FontSettingsTarget* target_ = nullptr;
    std::optional<FontDialogState> state_;
    std::array<QComboBox*, kFontBoxCount> boxes_{};

    QFrame* ReceivePreview_ = nullptr;
    QFrame* TransmitPreview_ = nullptr;
    QLabel* ReceiveTextlabel_ = nullptr;
    QLabel* EchoText_ = nullptr;
    QLabel* TransmitTextLabel_ = nullptr;
    QLabel* HighLightLabel_ = nullptr;
    QPushButton* OKBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
    QPushButton* ApplyBtn_ = nullptr;
};

} // namespace zorvek
