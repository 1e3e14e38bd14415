#include "ui/hereis/hereistoolbar.h"

#include <QAction>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "options/hereis.h"
#include "options/windowplace.h"
#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"

namespace zorvek {

namespace {

// Assistive tools see the bar as the tool bar it is, not as a plain filler.
QAccessibleInterface* HereIsBarAccessibleFactory(const QString&, QObject* object)
{
    if (auto* bar = qobject_cast<THereIsToolBar*>(object)) return new QAccessibleWidget(bar, QAccessible::ToolBar);
    return nullptr;
}

} // namespace

THereIsToolBar::THereIsToolBar(Platform& platform, HereIsHost& host, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      platform_(platform), host_(host)
{
    setObjectName(QStringLiteral("HereIsToolBar"));
    setWindowTitle(QStringLiteral("Here-Is"));
    setAccessibleName(QStringLiteral("Here-Is bar"));
    static const bool factoryInstalled = (QAccessible::installFactory(&HereIsBarAccessibleFactory), true);
    (void)factoryInstalled;
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);  // the frame's cursor shows where a drag resizes
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("Client"));
    client_->setBackgroundRole(QPalette::Button);
    client_->setAutoFillBackground(true);

    // The buttons are as narrow as the bar's layouts have them: their font is made small enough for
    // the longest caption a button has without a "Caption" key, "HERE-IS #10".
    QFont captionFont = client_->font();
    const int room = kHereIsButtonWidth - 8;  // the style's margins
    while (QFontMetrics(captionFont).horizontalAdvance(QStringLiteral("HERE-IS #10")) > room &&
           captionFont.pointSizeF() > 6.0)
        captionFont.setPointSizeF(captionFont.pointSizeF() - 0.5);
    for (int k = 1; k <= kHereIsCount; ++k) {
        auto* b = new QPushButton(client_);
        b->setFont(captionFont);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(k));
        b->setFocusPolicy(Qt::NoFocus);
        b->resize(kHereIsButtonWidth, kHereIsButtonHeight);
        b->installEventFilter(this);
        // The mouse acts on the press (filtered below); this is the keyboard's and the
        // accessibility's press.
        connect(b, &QPushButton::clicked, this, [this, k] {
            Guarded(platform_, this, [&] {
                host_.FocusMainWindow();
                host_.InsertHereIs(HereIsSection(k));
            });
        });
        speedButtons_[static_cast<std::size_t>(k - 1)] = b;
    }

    Panel1_ = new QWidget(client_);
    Panel1_->setObjectName(QStringLiteral("Panel1"));
    Panel1_->setAutoFillBackground(true);
    // Its own role: a child otherwise paints with its parent's (the button face).
    Panel1_->setBackgroundRole(QPalette::Window);
    QPalette navy = Panel1_->palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    Panel1_->setPalette(navy);
    Panel1_->installEventFilter(this);

    closeButton_ = new QPushButton(QStringLiteral("X"), Panel1_);
    closeButton_->setObjectName(QStringLiteral("Button1"));
    closeButton_->setAccessibleName(QStringLiteral("Close"));
    closeButton_->setFocusPolicy(Qt::NoFocus);
    QFont bold = closeButton_->font();
    bold.setBold(true);
    closeButton_->setFont(bold);
    closeButton_->setGeometry(0, kCloseTop, kCloseWidth, kCloseHeight);
    connect(closeButton_, &QPushButton::clicked, this, [this] { Guarded(platform_, this, [this] { CloseButtonClick(); }); });

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setSingleShot(true);
    Timer1_->setInterval(kTimerInterval);
    connect(Timer1_, &QTimer::timeout, this, [this] { Guarded(platform_, this, [this] { Timer1Timer(); }); });

    PopupMenu1_ = new QMenu(this);
    PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    Edit1_ = PopupMenu1_->addAction(QStringLiteral("Edit &File"));
    Edit1_->setObjectName(QStringLiteral("Edit1"));
    EditCaption1_ = PopupMenu1_->addAction(QStringLiteral("Edit &Caption"));
    EditCaption1_->setObjectName(QStringLiteral("EditCaption1"));
    connect(Edit1_, &QAction::triggered, this, [this] { Guarded(platform_, this, [this] { Edit1Click(); }); });
    connect(EditCaption1_, &QAction::triggered, this,
            [this] { Guarded(platform_, this, [this] { EditCaption1Click(); }); });

    // At creation: the first layout until the setting's is applied at the first showing.
    const HereIsLayout* first = FindHereIsLayout(Dimension_);
    for (int k = 0; k < kHereIsCount; ++k)
        speedButtons_[static_cast<std::size_t>(k)]->move(first->Buttons[static_cast<std::size_t>(k)].Left,
                                                        first->Buttons[static_cast<std::size_t>(k)].Top);
    Panel1_->setGeometry(0, 0, first->StripWidth, kStripHeight);
    closeButton_->move(first->CloseLeft, kCloseTop);
    SetClientSize(first->ClientWidth, first->ClientHeight);
    // It stands where it was left, shown or not, so its place survives a run in which it
    // stayed hidden.
    move(host_.HereIsStartPlace());
    LoadCaptions();
    Timer1_->start();
}

void THereIsToolBar::LoadCaptions()
{
    for (int k = 1; k <= kHereIsCount; ++k)
        speedButtons_[static_cast<std::size_t>(k - 1)]->setText(FromLatin1(host_.GetHereIsCaption(HereIsSection(k))));
}

QSize THereIsToolBar::ClientSize() const { return client_->size(); }

void THereIsToolBar::SetClientSize(int width, int height)
{
    client_->setGeometry(kFrameWidth, kFrameWidth, width, height);
    resize(width + 2 * kFrameWidth, height + 2 * kFrameWidth);
}

void THereIsToolBar::ApplyDimension(const std::string& dimension)
{
    const HereIsLayout* layout = FindHereIsLayout(dimension);
    if (!layout) return;
    for (std::size_t k = 0; k < speedButtons_.size(); ++k)
        speedButtons_[k]->move(layout->Buttons[k].Left, layout->Buttons[k].Top);
    Panel1_->setGeometry(0, 0, layout->StripWidth, kStripHeight);
    closeButton_->move(layout->CloseLeft, kCloseTop);
    SetClientSize(layout->ClientWidth, layout->ClientHeight);
}

// ---- buttons and their menu ---------------------------------------------------------------

void THereIsToolBar::SpeedButtonMouseDown(int entry, Qt::MouseButton button, QPoint atInButton)
{
    host_.FocusMainWindow();
    const std::string section = HereIsSection(entry);
    if (button == Qt::LeftButton) {
        host_.InsertHereIs(section);
        return;
    }
    PopupSection_ = section;
    const QPushButton* b = speedButtons_[static_cast<std::size_t>(entry - 1)];
    // At the pointer: the bar's window, the button's place in it and the press within it.
    PopupMenu1_->popup(pos() + client_->pos() + b->pos() + atInButton);
}

void THereIsToolBar::Edit1Click() { host_.EditHereIsFile(PopupSection_); }

void THereIsToolBar::EditCaption1Click()
{
    const std::string section = PopupSection_;
    const std::optional<QString> answer = platform_.inputBox(this, FromLatin1(EditCaptionTitle(section)),
                                                             FromLatin1(EditCaptionPrompt(section)), QString());
    host_.FocusMainWindow();
    if (!answer || answer->isEmpty()) return;
    host_.SetHereIsCaption(section, Latin1(*answer));
    LoadCaptions();
}

// ---- title strip, X, timer ------------------------------------------------------------------

void THereIsToolBar::Panel1MouseDown(Qt::MouseButton button)
{
    host_.FocusMainWindow();
    if (button == Qt::LeftButton) {
        // The window system's own move, so dragging works as on a title bar everywhere
        // (X11 and Wayland); where it declines, the bar follows the mouse itself.
        QWindow* window = windowHandle();
        if (!window || !window->startSystemMove()) {
            drag_ = Drag::Move;
            dragStart_ = pressAt_;
            dragGeometry_ = geometry();
            grabMouse();
        }
    }
    host_.FocusMainWindow();
}

void THereIsToolBar::CloseButtonClick() { hide(); }

void THereIsToolBar::Timer1Timer()
{
    Timer1_->stop();
    if (host_.HereIsBarSetting() == "ON") show();
    host_.FocusMainWindow();
}

// ---- showing, hiding, resizing ----------------------------------------------------------------

void THereIsToolBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A restore by the window system is no new showing.
    if (!event->spontaneous()) Guarded(platform_, this, [this] { FormShow(); });
}

void THereIsToolBar::FormShow()
{
    Dimension_ = host_.GetToolbarDimension();
    move(host_.HereIsStartPlace());
    ApplyDimension(Dimension_);
    // Wholly on the screen, whatever place was saved: ALT-X must bring it back into view.
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const ScreenRect kept = KeptOnScreen({x(), y(), frameGeometry().width(), frameGeometry().height()},
                                             {area.x(), area.y(), area.width(), area.height()});
        move(kept.Left, kept.Top);
    }
    Timer1_->start();
}

void THereIsToolBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous()) Guarded(platform_, this, [this] { FormHide(); });
}

void THereIsToolBar::FormHide() { host_.HereIsBarHidden(); }

void THereIsToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The frame keeps its width; the client area takes the rest.
    client_->setGeometry(kFrameWidth, kFrameWidth, std::max(0, width() - 2 * kFrameWidth),
                        std::max(0, height() - 2 * kFrameWidth));
    // Only a visible bar is resized by the operator; the size set while it is hidden
    // must not replace the layout the setting holds before the bar is first shown.
    if (isVisible()) Guarded(platform_, this, [this] { FormResize(); });
}

void THereIsToolBar::FormResize()
{
    const QSize client = ClientSize();
    Dimension_ = SnappedDimension(Dimension_, client.width(), client.height());
    ApplyDimension(Dimension_);
    host_.SetToolbarDimension(Dimension_);
    if (parentWidget() && parentWidget()->isVisible()) host_.FocusMainWindow();
}

Qt::Edges THereIsToolBar::FrameEdgesAt(QPoint p) const
{
    Qt::Edges edges;
    const int grip = 2 * kFrameWidth;  // corners are easier to catch a little wider
    if (p.x() < kFrameWidth) edges |= Qt::LeftEdge;
    if (p.x() >= width() - kFrameWidth) edges |= Qt::RightEdge;
    if (p.y() < kFrameWidth) edges |= Qt::TopEdge;
    if (p.y() >= height() - kFrameWidth) edges |= Qt::BottomEdge;
    if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
        if (p.y() < grip) edges |= Qt::TopEdge;
        if (p.y() >= height() - grip) edges |= Qt::BottomEdge;
    }
    if (edges & (Qt::TopEdge | Qt::BottomEdge)) {
        if (p.x() < grip) edges |= Qt::LeftEdge;
        if (p.x() >= width() - grip) edges |= Qt::RightEdge;
    }
    return edges;
}

void THereIsToolBar::mousePressEvent(QMouseEvent* event)
{
    host_.FocusMainWindow();
    const Qt::Edges edges = FrameEdgesAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !edges) return;
    QWindow* window = windowHandle();
    if (window && window->startSystemResize(edges)) return;
    drag_ = Drag::Resize;
    dragEdges_ = edges;
    dragStart_ = event->globalPosition().toPoint();
    dragGeometry_ = geometry();
}

void THereIsToolBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint now = event->globalPosition().toPoint();
    const QPoint by = now - dragStart_;
    if (drag_ == Drag::Move) {
        move(dragGeometry_.topLeft() + by);
    } else if (drag_ == Drag::Resize) {
        QRect g = dragGeometry_;
        if (dragEdges_ & Qt::LeftEdge) g.setLeft(g.left() + by.x());
        if (dragEdges_ & Qt::RightEdge) g.setRight(g.right() + by.x());
        if (dragEdges_ & Qt::TopEdge) g.setTop(g.top() + by.y());
        if (dragEdges_ & Qt::BottomEdge) g.setBottom(g.bottom() + by.y());
        setGeometry(g);
    } else {
        const Qt::Edges edges = FrameEdgesAt(event->position().toPoint());
        if ((edges & Qt::LeftEdge && edges & Qt::TopEdge) || (edges & Qt::RightEdge && edges & Qt::BottomEdge))
            setCursor(Qt::SizeFDiagCursor);
        else if ((edges & Qt::RightEdge && edges & Qt::TopEdge) || (edges & Qt::LeftEdge && edges & Qt::BottomEdge))
            setCursor(Qt::SizeBDiagCursor);
        else if (edges & (Qt::LeftEdge | Qt::RightEdge))
            setCursor(Qt::SizeHorCursor);
        else if (edges)
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
    }
}

void THereIsToolBar::mouseReleaseEvent(QMouseEvent*)
{
    if (drag_ == Drag::Move) releaseMouse();
    drag_ = Drag::None;
    host_.FocusMainWindow();
}

bool THereIsToolBar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == Panel1_ && type == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        pressAt_ = mouse->globalPosition().toPoint();
        Guarded(platform_, this, [&] { Panel1MouseDown(mouse->button()); });
        return true;
    }
    for (int k = 1; k <= kHereIsCount; ++k) {
        if (watched != speedButtons_[static_cast<std::size_t>(k - 1)]) continue;
        // Every press counts, the second of a double click too; the button never goes
        // down, so the mouse does not click it a second time on release.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            Guarded(platform_, this, [&] { SpeedButtonMouseDown(k, mouse->button(), mouse->position().toPoint()); });
            return true;
        }
        if (type == QEvent::MouseButtonRelease) return true;
        if (type == QEvent::ContextMenu) {
            // The mouse's menu opened on the press; the keyboard's opens here.
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            if (menu->reason() != QContextMenuEvent::Mouse)
                Guarded(platform_, this, [&] { SpeedButtonMouseDown(k, Qt::RightButton, menu->pos()); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zorvek
