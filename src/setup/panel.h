#pragma once
// A flat panel: one fill colour and an optional caption centred on it. The menu's frames,
// boxes and buttons are all panels; a panel reports a click like a button does.
#include <QColor>
#include <QWidget>

namespace zorvek {

class Panel : public QWidget {
    Q_OBJECT
public:
    Panel(const QColor& color, const QRect& geometry, QWidget* parent);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption, const QColor& textColor, const QFont& font);

    // Makes the panel a button for the keyboard and assistive tools: Tab reaches it,
    // Enter or Space presses it, and it is a named push button with a press action. The
    // focus mark shows only while the keyboard brought the focus, so the picture stays as
    // it was for the mouse.
    void makeButton();
    bool isButton() const { return button_; }
    bool showsFocusMark() const { return focusMark_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QColor color_;
    QString caption_;
    QColor textColor_;
    bool pressed_ = false;
    bool button_ = false;
    bool focusMark_ = false;
};

} // namespace zorvek
