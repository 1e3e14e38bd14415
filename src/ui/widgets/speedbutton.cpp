#include "ui/widgets/speedbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace zorvek {

namespace {

constexpr int kButtonWidth = 57;
constexpr int kButtonHeight = 50;
constexpr int kPictureSize = 22;

} // namespace

TSpeedButton::TSpeedButton(const QString& objectName, const QString& caption, CaptionPlace place,
                           bool latching, QWidget* parent)
    : QToolButton(parent), place_(place)
{
    setObjectName(objectName);
    setText(caption);
    setCheckable(latching);
    setAutoRaise(false);
    setFocusPolicy(Qt::NoFocus);  // typing stays in the transmit pane
    setFixedSize(kButtonWidth, kButtonHeight);
    setIconSize(QSize(kPictureSize, kPictureSize));
    // Tahoma where installed; the fall-backs have close metrics.
    QFont f = font();
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                   QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans")});
    f.setBold(true);
    f.setPointSize(place == CaptionPlace::Above ? 10 : 8);
    f.setUnderline(place == CaptionPlace::Above);
    setFont(f);
    QPalette p = palette();
    const QColor ink = place == CaptionPlace::Above ? QColor(0, 0, 128) : QColor(Qt::black);
    p.setColor(QPalette::Active, QPalette::ButtonText, ink);
    p.setColor(QPalette::Inactive, QPalette::ButtonText, ink);
    setPalette(p);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    // A raised button face, sunken while pressed or latched down.
    QStyleOptionButton face;
    face.initFrom(this);
    face.rect = rect();
    const bool sunken = isDown() || isChecked();
    face.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    if (isChecked()) face.state |= QStyle::State_On;
    painter.drawPrimitive(QStyle::PE_PanelButtonCommand, face);
    const QString caption = text();
    const QIcon picture = icon();

    QRect area = rect().adjusted(2, 3, -2, -3);
    if (sunken) area.translate(1, 1);
    const int textHeight = fontMetrics().height();
    QRect textRect, pictureRect;
    if (place_ == CaptionPlace::Above) {
        textRect = QRect(area.left(), area.top(), area.width(), textHeight);
        pictureRect = QRect(area.left(), textRect.bottom() + 1, area.width(), area.bottom() - textRect.bottom());
    } else {
        textRect = QRect(area.left(), area.bottom() - textHeight + 1, area.width(), textHeight);
        pictureRect = QRect(area.left(), area.top(), area.width(), textRect.top() - area.top());
    }
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    picture.paint(&painter, pictureRect, Qt::AlignCenter, mode);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The caption may use the whole button width: long rates must stay readable.
    textRect.setLeft(0);
    textRect.setRight(width() - 1);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
}

} // namespace zorvek
