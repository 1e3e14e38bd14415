#include "ui/tuning/xyscope.h"

#include <QPainter>
#include <QPainterPath>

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
    const bool shown = !trace_.Points().empty();
    const std::vector<ScopePoint> points = feed_->TakeScopePoints();
    trace_.Add(points);
    if (!points.empty() || (shown && trace_.Points().empty())) update();
}

void TXYScope::paintEvent(QPaintEvent*)
{
    QPainter p(this);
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
    const auto pixels = trace_.Pixels(side);
    if (pixels.size() < 2) return;
    QPainterPath path(QPointF(pixels.front().X + 0.5, pixels.front().Y + 0.5));
    for (std::size_t i = 1; i < pixels.size(); ++i) path.lineTo(pixels[i].X + 0.5, pixels[i].Y + 0.5);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kTrace, 1));
    p.drawPath(path);
}

} // namespace zorvek
