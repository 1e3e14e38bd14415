/*
 * Draws the feed's scope points as a polyline over a cached picture of the axes. While the widget
 * is visible and has a feed, a timer runs ReadFeed, which adds new points to trace_ and requests a
 * paint if there is something to show or wipe. paintEvent then lays the trace over Background(),
 * which rebuilds its picture only after a change of size, pixel ratio or font.
 */
#include "ui/tuning/xyscope.h"

#include <QEvent>
#include <QPainter>

#include "modem/tuningfeed.h"
#include "ui/tuning/tuningdisplay.h"

namespace zorvek {

namespace {

const QColor kBackground(8, 8, 12);
const QColor kAxes(60, 60, 70);
const QColor kTrace(90, 240, 120);
const QColor kMarkColour(255, 90, 90);
const QColor kSpaceColour(110, 220, 110);

} // namespace

TXYScope::TXYScope(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XYScope"));
    setAccessibleName(QStringLiteral("XY scope"));
    setAccessibleDescription(
        QStringLiteral("Tuning scope: mark filter across, space filter up and down; a signal on tune draws a cross."));
    setFixedSize(kSide, kSide);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setInterval(TTuningDisplay::kReadIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &TXYScope::ReadFeed);
}

void TXYScope::SetFeed(TuningFeed* feed)
{
    feed_ = feed;
    trace_.Clear();
    UpdateTimer(isVisible());
    update();
}

void TXYScope::UpdateTimer(bool shown)
{
    if (feed_ && shown) {
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
    }
}

void TXYScope::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    UpdateTimer(true);
}

void TXYScope::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    UpdateTimer(false);
}

void TXYScope::ReadFeed()
{
    if (!feed_) return;
    // Noted before Add, so that a trace that has just become empty gets one last paint to wipe it
    // off the screen.
    const bool shown = !trace_.Points().empty();
    const std::vector<ScopePoint> points = feed_->TakeScopePoints();
    trace_.Add(points);
    if (!points.empty() || (shown && trace_.Points().empty())) update();
}

const QPixmap& TXYScope::Background()
{
    const qreal ratio = devicePixelRatioF();
    // Compared in device pixels: at a ratio of 1.5 a side of 96 needs a pixmap of 144. Moving to a
    // screen with another ratio therefore rebuilds it.
    if (!background_.isNull() && background_.size() == size() * ratio) return background_;
    background_ = QPixmap(size() * ratio);
    // Lets the drawing below use widget coordinates on the larger pixmap.
    background_.setDevicePixelRatio(ratio);
    QPainter p(&background_);
    const int side = std::min(width(), height());
    p.fillRect(rect(), kBackground);
    const int c = (side - 1) / 2;
    p.setPen(kAxes);
    p.drawLine(0, c, side - 1, c);
    p.drawLine(c, 0, c, side - 1);
    QFont small = font();
    small.setPointSizeF(std::max(6.0, font().pointSizeF() - 2.0));
    p.setFont(small);
    p.setPen(kMarkColour);
    p.drawText(QRect(side - 14, c + 1, 12, 12), Qt::AlignCenter, QStringLiteral("M"));
    p.setPen(kSpaceColour);
    p.drawText(QRect(c + 2, 1, 12, 12), Qt::AlignCenter, QStringLiteral("S"));
    return background_;
}

void TXYScope::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only the font needs this; Background() notices a new size or ratio itself.
    if (event->type() == QEvent::FontChange) background_ = QPixmap();
}

void TXYScope::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, Background());
    const auto pixels = trace_.Pixels(std::min(width(), height()));
    // A single point makes no line, so the axes stand alone.
    if (pixels.size() < 2) return;
    // A plain polyline: smoothing the path cost as much as all the rest of the window's
    // drawing while receiving, and at this size the trace reads the same.
    polyline_.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) polyline_[i] = QPoint(pixels[i].X, pixels[i].Y);
    p.setPen(QPen(kTrace, 1));
    p.drawPolyline(polyline_.data(), static_cast<int>(polyline_.size()));
}

} // namespace zorvek
