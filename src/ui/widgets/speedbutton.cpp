#include "ui/widgets/speedbutton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace zorvek {

namespace {

// What an assistive tool sees of a speed button. Qt's own button interface offers a
// latching button only "Toggle", which flips the latch without running the handler; here
// both press and toggle are the click, so the handler decides the latch as it does for
// the mouse and the status bar and menu check marks stay in step.
class SpeedButtonAccessible : public QAccessibleWidget {
public:
    explicit SpeedButtonAccessible(TSpeedButton* button)
        // A button; a latching one adds the checkable state, which AT-SPI shows as a toggle button.
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString value = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && value.isEmpty()) {
            value = Button()->text();
            value.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        }
        return value;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (Button()->isCheckable()) {
            s.checkable = true;
            s.checked = Button()->isChecked();
        }
        s.pressed = Button()->isDown();
        return s;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled()) {
            names << pressAction();
            if (Button()->isCheckable()) names << toggleAction();
        }
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (!widget()->isEnabled()) return;
        if (name == pressAction() || name == toggleAction())
            Button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    TSpeedButton* Button() const { return static_cast<TSpeedButton*>(widget()); }
};

QAccessibleInterface* SpeedButtonAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TSpeedButton::staticMetaObject.className()))
        if (auto* button = qobject_cast<TSpeedButton*>(object)) return new SpeedButtonAccessible(button);
    return nullptr;
}

constexpr int kButtonWidth = 57;
constexpr int kButtonHeight = 50;
constexpr int kPictureSize = 22;

} // namespace

TSpeedButton::TSpeedButton(const QString& objectName, const QString& caption, CaptionPlace place,
                           bool latching, QWidget* parent)
    : QToolButton(parent), place_(place)
{
    static const bool factoryInstalled = (QAccessible::installFactory(&SpeedButtonAccessibleFactory), true);
    (void)factoryInstalled;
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
