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

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor color_;
    QString caption_;
    QColor textColor_;
    bool pressed_ = false;
};

} // namespace zorvek
