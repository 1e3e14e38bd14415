#pragma once
// A tool-bar button with a picture and a caption, latching (checkable) or plain. The
// caption sits above the picture on the mode buttons and below it on the TX buttons.

#include <QToolButton>

namespace zorvek {

class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    enum class CaptionPlace { Above, Below };

    TSpeedButton(const QString& objectName, const QString& caption, CaptionPlace place,
                 bool latching, QWidget* parent);

    // Pressed down (latched); a plain button is never down.
    bool Down() const { return isChecked(); }
    void SetDown(bool down) { setChecked(down); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CaptionPlace place_;
};

} // namespace zorvek
