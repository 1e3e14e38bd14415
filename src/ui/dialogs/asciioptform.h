#pragma once
// The ASCII options dialog: three lists (data bits, parity, stop bits) and OK; the close
// box cancels. Created once at start-up, hidden; shown with the settings' three texts, it
// hands the chosen texts back only when OK closed it.

#include <QDialog>

#include <optional>

#include "options/asciioptions.h"

class QComboBox;
class QPushButton;

namespace zorvek {

class TASCIIOptForm : public QDialog {
    Q_OBJECT
public:
    explicit TASCIIOptForm(QWidget* parent);

    // Fills the three boxes without showing.
    void Load(const AsciiOptions& current);
    // Load, then show modally: the chosen texts when OK closed it, else nothing.
    std::optional<AsciiOptions> Execute(const AsciiOptions& current);
    // The boxes' texts as they stand (a setting outside the lists stays as it was).
    AsciiOptions Chosen() const { return state_.Boxes(); }

    QComboBox* DataBits = nullptr;
    QComboBox* Parity = nullptr;
    QComboBox* StopBits = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AsciiOptionsDialogState state_{AsciiOptions{}};
    bool loading_ = false;
};

} // namespace zorvek
