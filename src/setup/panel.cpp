/*
 * Paints a flat, captioned rectangle and turns input into one clicked signal, whether it comes
 * from the mouse, the keyboard or a screen reader's press action. The mouse works on any panel;
 * the other two need makeButton first. Focus and key events keep the focus mark's state, which
 * paintEvent reads, so a change to it is followed by update().
 */
#include "panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zorvek {

namespace {

// A button panel as a screen reader sees it: a push button named by its caption whose
// press action is the click.
class PanelButtonAccessible : public QAccessibleWidget {
public:
    explicit PanelButtonAccessible(Panel* panel) : QAccessibleWidget(panel, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        const QString value = QAccessibleWidget::text(t);
        // A name set explicitly on the widget wins; the caption only fills in for an empty one.
        if (t == QAccessible::Name && value.isEmpty()) return static_cast<Panel*>(widget())->caption();
        return value;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled()) names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction()) {
            // On a disabled panel the press is dropped here and not passed to the base class, in
            // line with actionNames, which does not offer it then.
            if (widget()->isEnabled()) emit static_cast<Panel*>(widget())->clicked();
        } else
            QAccessibleWidget::doAction(name);
    }
};

// Qt asks this for objects of other classes too; null leaves them, and panels that are not
// buttons, to the other factories.
QAccessibleInterface* PanelAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(Panel::staticMetaObject.className()))
        if (auto* panel = qobject_cast<Panel*>(object); panel && panel->isButton()) return new PanelButtonAccessible(panel);
    return nullptr;
}

} // namespace

Panel::Panel(const QColor& color, const QRect& geometry, QWidget* parent)
    : QWidget(parent), color_(color)
{
    setGeometry(geometry);
}

void Panel::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void Panel::setCaption(const QString& caption, const QColor& textColor, const QFont& font)
{
    caption_ = caption;
    textColor_ = textColor;
    setFont(font);
    update();
}

void Panel::makeButton()
{
    // The static local registers the factory once per process, however many panels become buttons;
    // the comma expression just gives it a value.
    static const bool factoryInstalled = (QAccessible::installFactory(&PanelAccessibleFactory), true);
    (void)factoryInstalled;
    button_ = true;
    // Tab focus only: a mouse click does not move the focus here.
    setFocusPolicy(Qt::TabFocus);
}

void Panel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), color_);
    if (!caption_.isEmpty()) {
        painter.setPen(textColor_);
        painter.drawText(rect(), Qt::AlignCenter, caption_);
    }
    if (focusMark_) {
        // A dotted rectangle inside the edge, in the caption's colour.
        QPen pen(textColor_, 1, Qt::DotLine);
        painter.setPen(pen);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, hence -3
        // against 2: on a panel 100 wide it covers columns 2 to 97, leaving two free on each side.
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

void Panel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (button_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        event->modifiers() == Qt::NoModifier) {
        if (!focusMark_) {
            focusMark_ = true;  // the keyboard is in use
            update();
        }
        // Repeats from a held key are consumed without a click, so one press gives one click.
        if (!event->isAutoRepeat()) emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Panel::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    // Focus that arrives another way, such as from code or window activation, shows no mark until
    // a key presses the button.
    focusMark_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void Panel::focusOutEvent(QFocusEvent* event)
{
    focusMark_ = false;
    update();
    QWidget::focusOutEvent(event);
}

void Panel::mousePressEvent(QMouseEvent* event)
{
    // Assigned for any button, so a right press while the left is held cancels the pending click.
    pressed_ = event->button() == Qt::LeftButton;
}

// Like a button: the click counts when the left button goes up over the panel it went down on.
void Panel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Reset before the signal goes out, so a slot that runs its own event loop finds no press left
    // over.
    pressed_ = false;
    if (click)
        emit clicked();
}

} // namespace zorvek
