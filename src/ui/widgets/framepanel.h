#pragma once
// A panel with a one-pixel coloured border round its single child: the transmit frame
// shows the keying state in its colour, repainted only when the colour changes.

#include <QColor>
#include <QWidget>

namespace zorvek {

class TFramePanel : public QWidget {
public:
    TFramePanel(const QString& objectName, const QColor& color, QWidget* parent);

    void SetContent(QWidget* content);
    QColor FrameColor() const { return color_; }
    void SetFrameColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace zorvek
