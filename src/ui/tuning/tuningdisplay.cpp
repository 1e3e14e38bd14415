/*
 * Draws the received spectrum as a scrolling picture with tone markers, a scale and a panel of
 * figures, and turns clicks, arrow keys and slider changes into a new mark tone. While the widget
 * is visible and has a feed, a timer calls ReadFeed, which moves the waiting rows into a
 * ring-shaped image, takes over the feed's tones and figures, and requests repaints of just the
 * parts that changed. Operator input runs the other way: setValue leads to MarkChanged, which
 * hands the tones to the feed and to listeners. The flag showing_ keeps the two directions from
 * feeding each other.
 */
#include "ui/tuning/tuningdisplay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "modem/tuningfeed.h"
#include "modem/tuningspectrum.h"

namespace zorvek {

namespace {

// In pixels: the scale takes a strip above the band, the panel a column at the right over the full
// height. BandRect gets what is left.
constexpr int kScaleHeight = 15;
constexpr int kInfoWidth = 112;
constexpr double kStepHz = 10.0;
constexpr double kBigStepHz = 100.0;

const QColor kBackground(24, 24, 28);
const QColor kText(210, 210, 210);
const QColor kMarkColour(255, 90, 90);
const QColor kSpaceColour(110, 220, 110);

// Black through blue and cyan to yellow, red and white: noise sits dark blue, a signal
// stands out yellow, the strongest turn white.
void MakePalette(QRgb (&palette)[256])
{
    // The positions must rise strictly from 0 to 1, because the blend divides by the distance
    // between neighbouring stops.
    const struct { double At; int R, G, B; } stops[] = {
        {0.00, 0, 0, 0},       {0.20, 0, 0, 110},   {0.40, 0, 80, 230}, {0.55, 0, 200, 220},
        {0.70, 240, 240, 0}, {0.85, 255, 90, 0}, {1.00, 255, 255, 255},
    };
    for (int i = 0; i < 256; ++i) {
        const double x = i / 255.0;
        // Starting at 1 and halting at the last stop keeps both s - 1 and s inside the table. For
        // entry 128, x is about 0.502, so s ends at 3 (0.55), f is about 0.68 and the colour comes
        // out as (0, 161, 223).
        std::size_t s = 1;
        while (s + 1 < std::size(stops) && stops[s].At < x) ++s;
        const auto& a = stops[s - 1];
        const auto& b = stops[s];
        const double f = std::clamp((x - a.At) / (b.At - a.At), 0.0, 1.0);
        palette[i] = qRgb(static_cast<int>(a.R + f * (b.R - a.R)), static_cast<int>(a.G + f * (b.G - a.G)),
                          static_cast<int>(a.B + f * (b.B - a.B)));
    }
}

// Rounds to whole hertz and adds a plus to positive results; the minus comes from the number
// itself. So 3.6 gives +4, -3.6 gives -4, and 0.3 gives a bare 0.
QString Signed(double hz)
{
    const long v = std::lround(hz);
    return (v > 0 ? QStringLiteral("+") : QString()) + QString::number(v);
}

} // namespace

TTuningDisplay::TTuningDisplay(QWidget* parent) : QAbstractSlider(parent)
{
    setObjectName(QStringLiteral("TuningDisplay"));
    setAccessibleName(QStringLiteral("Tuning display"));
    setAccessibleDescription(QStringLiteral("Mark tone in hertz. Left and Right move it by 10 Hz, with Shift by 100 Hz."));
    setOrientation(Qt::Horizontal);
    setRange(static_cast<int>(kMarkMinHz), static_cast<int>(kMarkMaxHz));
    setSingleStep(static_cast<int>(kStepHz));
    setPageStep(static_cast<int>(kBigStepHz));
    setValue(static_cast<int>(tones_.MarkHz));
    // Tab reaches it; a click tunes without taking the keyboard from the transmit pane.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(kHeight);
    setMinimumWidth(kInfoWidth + 200);
    // Band, scale and panel together cover the widget, so Qt need not erase the background before
    // a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    MakePalette(palette_);
    // Connected after the range and first value are set; otherwise building the widget would run
    // MarkChanged and announce a choice nobody made.
    connect(this, &QAbstractSlider::valueChanged, this, &TTuningDisplay::MarkChanged);
    timer_.setInterval(kReadIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &TTuningDisplay::ReadFeed);
}

// Kept to at least one pixel each way, so the image made from it is never empty. A widget 512 wide
// and 96 high gets a band of 400 by 81 starting at y 15.
QRect TTuningDisplay::BandRect() const
{
    return QRect(0, kScaleHeight, std::max(1, width() - kInfoWidth), std::max(1, height() - kScaleHeight));
}

QRect TTuningDisplay::InfoRect() const
{
    const int left = BandRect().right() + 1;
    return QRect(left, 0, std::max(0, width() - left), height());
}

// The quality is a power ratio: 100 gives 20 dB, 1 gives 0 and anything below 1 a negative figure.
// Zero or less returns 0, since the logarithm has no finite value there.
double TTuningDisplay::SignalDb() const { return quality_ > 0 ? 10.0 * std::log10(quality_) : 0.0; }

// ReadFeed compares these texts to decide on a repaint, so they are rounded as displayed and
// smaller jitter costs nothing. The last entry is not drawn as text; it makes a change of the bar
// count too. A quality of 10 gives 10 dB and a bar entry of 50.
QStringList TTuningDisplay::InfoText() const
{
    return {QStringLiteral("Mark  %1 Hz").arg(std::lround(tones_.MarkHz)),
            QStringLiteral("Space %1 Hz").arg(std::lround(tones_.SpaceHz())),
            feed_ ? QStringLiteral("AFC %1 Hz").arg(Signed(afcHz_)) : QStringLiteral("AFC -"),
            feed_ ? QStringLiteral("Signal %1 dB").arg(std::lround(std::max(SignalDb(), 0.0))) : QStringLiteral("Signal -"),
            // The bar's length, in its steps.
            QString::number(std::lround(std::clamp(SignalDb() / 20.0, 0.0, 1.0) * 100))};
}

void TTuningDisplay::ShowTones(const ModemTones& tones)
{
    tones_ = tones;
    // setValue emits valueChanged before it returns, so MarkChanged runs inside this call and has
    // to be held back. Without the flag the slider's whole, range-limited number would replace the
    // exact mark tone and go to the feed as the operator's choice.
    showing_ = true;
    setValue(static_cast<int>(std::lround(tones.MarkHz)));
    showing_ = false;
    // The space tone can change while the slider's value stays the same, so the repaint must not
    // depend on valueChanged.
    update();
}

void TTuningDisplay::SetTones(const ModemTones& tones)
{
    ShowTones(tones);
    if (feed_) feed_->SetTones(tones);
}

void TTuningDisplay::ShowBrowsed(const std::vector<ModemTones>& tones)
{
    if (tones == browsed_) return;
    browsed_ = tones;
    update(BandRect());
}

// Drops what was measured on the former feed, the level tracking and kept rows included, so that a
// later resize cannot bring its picture back. The tones are replaced only if there is a new feed;
// with null the last ones stay on show.
void TTuningDisplay::SetFeed(TuningFeed* feed)
{
    feed_ = feed;
    afcHz_ = 0.0;
    quality_ = 0.0;
    squelchOpen_ = false;
    levels_ = WaterfallLevels();
    kept_.clear();
    ClearBand();
    if (feed_) ShowTones(feed_->Tones());
    UpdateTimer(isVisible());
    update();
}

void TTuningDisplay::UpdateTimer(bool shown)
{
    if (feed_ && shown) {
        // A running timer is left alone, because start() would begin its interval afresh.
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
    }
}

void TTuningDisplay::showEvent(QShowEvent* event)
{
    QAbstractSlider::showEvent(event);
    UpdateTimer(true);
}

void TTuningDisplay::hideEvent(QHideEvent* event)
{
    QAbstractSlider::hideEvent(event);
    UpdateTimer(false);
}

void TTuningDisplay::ReadFeed()
{
    if (!feed_) return;
    std::vector<std::vector<float>> rows = feed_->TakeSpectrumRows();
    // After a pause (hidden, a busy main thread) only what fits on screen is drawn.
    const std::size_t fits = static_cast<std::size_t>(BandRect().height());
    // With 200 rows waiting and a band 81 lines high, the oldest 119 are passed over; they do not
    // reach the level tracking either.
    const std::size_t skip = rows.size() > fits ? rows.size() - fits : 0;
    for (std::size_t i = skip; i < rows.size(); ++i) AddRow(rows[i]);
    const ModemTones tones = feed_->Tones();
    // The feed's tones win over those shown here. Comparing first avoids repainting the whole
    // widget at every tick.
    if (tones != tones_) ShowTones(tones);
    // Must be taken before the three fields below are assigned, as InfoText reads them. The
    // squelch is compared separately because it alters only the bar's colour, which no text
    // reflects.
    const std::tuple before{InfoText(), squelchOpen_};
    afcHz_ = feed_->AfcOffsetHz();
    quality_ = feed_->SignalQuality();
    squelchOpen_ = feed_->SquelchOpen();
    // Only what changed is drawn again: the band for new rows, the panel when its figures move.
    if (!rows.empty()) update(BandRect());
    if (before != std::tuple{InfoText(), squelchOpen_}) update(InfoRect());
}

// Clicks, keys and assistive tools all end up here through the slider's value. Setting the value
// it already has emits nothing, so a click on the present mark does not reach the feed again.
void TTuningDisplay::MarkChanged(int value)
{
    if (showing_) return;
    tones_.MarkHz = value;
    if (feed_) feed_->SetTones(tones_);
    emit TonesChosen(tones_);
    update();
}

// ---- the waterfall --------------------------------------------------------------------------

void TTuningDisplay::ClearBand()
{
    // The image gets exactly the band's size, which paintEvent checks before drawing it. The kept
    // rows are not touched here, since Redraw fills the new image from them.
    const QRect band = BandRect();
    waterfall_ = QImage(band.size(), QImage::Format_RGB32);
    waterfall_.fill(palette_[0]);
    head_ = 0;
    rowsDrawn_ = 0;
}

void TTuningDisplay::AddRow(const std::vector<float>& row)
{
    if (row.size() != TuningSpectrum::kBins) return;
    // Follow comes before DrawLine, so the row is coloured with levels that have already seen it.
    levels_.Follow(row);
    DrawLine(row);
    // Kept as the original figures and not as pixels, because a band of another width needs its
    // columns worked out anew.
    kept_.push_front(row);
    while (kept_.size() > static_cast<std::size_t>(waterfall_.height())) kept_.pop_back();
}

void TTuningDisplay::DrawLine(const std::vector<float>& row)
{
    const int lines = waterfall_.height();
    if (lines <= 0) return;
    // Steps back one line and overwrites the oldest: in an image of 81 lines head_ goes from 0 to
    // 80, then 79. Adding lines first keeps the remainder from turning negative.
    head_ = (head_ + lines - 1) % lines;
    levels_.RowLevels(row, waterfall_.width(), levelScratch_);
    // Format_RGB32 stores one QRgb per pixel, which is what allows writing the line as an array.
    auto* line = reinterpret_cast<QRgb*>(waterfall_.scanLine(head_));
    // An 8-bit level cannot exceed the palette's last index, 255.
    for (std::size_t x = 0; x < levelScratch_.size(); ++x) line[x] = palette_[levelScratch_[x]];
    rowsDrawn_ = std::min(rowsDrawn_ + 1, lines);
}

// Draws the oldest row first, so that the newest ends up at head_. Every row is coloured with the
// present levels, so older ones can look different after a resize. If the band has become shorter,
// the ring overwrites the surplus old rows.
void TTuningDisplay::Redraw()
{
    ClearBand();
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) DrawLine(*it);
}

void TTuningDisplay::resizeEvent(QResizeEvent* event)
{
    QAbstractSlider::resizeEvent(event);
    // The image is null until the first resize or SetFeed, so this also creates it.
    if (waterfall_.size() != BandRect().size()) Redraw();
}

// ---- drawing ---------------------------------------------------------------------------------

int TTuningDisplay::ToneX(double hz, const QRect& band) const
{
    return band.left() + static_cast<int>(std::lround(PixelAtHz(hz, band.width())));
}

void TTuningDisplay::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect band = BandRect();
    // The region, not its bounding rectangle: the panel's update spans the full height and
    // would otherwise draw the scale's text again with every row.
    const QRegion dirty = event->region();
    if (dirty.intersects(band)) {
        if (feed_ && waterfall_.size() == band.size()) {
            // The ring from its newest line down, then the rest from its top.
            const int lines = waterfall_.height();
            p.drawImage(band.topLeft(), waterfall_, QRect(0, head_, band.width(), lines - head_));
            if (head_ > 0)
                p.drawImage(QPoint(band.left(), band.top() + lines - head_), waterfall_, QRect(0, 0, band.width(), head_));
        } else {
            p.fillRect(band, QColor(8, 8, 12));
            p.setPen(QColor(150, 150, 150));
            p.drawText(band, Qt::AlignCenter, QStringLiteral("No sound-card port"));
        }
        // The tones as set, the whole height of the band; the AFC moves the receive tones from them.
        // A tone beyond the band is drawn dashed at its edge.
        for (const auto& [hz, colour] :
             {std::pair{tones_.MarkHz, kMarkColour}, std::pair{tones_.SpaceHz(), kSpaceColour}}) {
            const MarkerPlace place = PlaceMarker(hz, band.width());
            QColor line = colour;
            // Translucent, so a signal right under the marker still shows through.
            line.setAlpha(170);
            p.setPen(QPen(line, 1, place.Off ? Qt::DashLine : Qt::SolidLine));
            const int x = band.left() + place.Pixel;
            p.drawLine(x, band.top(), x, band.bottom());
        }
        // Each browsed signal: a bracket from mark to space along the top of the band.
        p.setPen(QPen(QColor(255, 220, 80, 200), 1));
        for (const ModemTones& t : browsed_) {
            const int a = band.left() + PlaceMarker(t.MarkHz, band.width()).Pixel;
            const int b = band.left() + PlaceMarker(t.SpaceHz(), band.width()).Pixel;
            const int top = band.top() + 1;
            p.drawLine(a, top, b, top);
            p.drawLine(a, top, a, top + 6);
            p.drawLine(b, top, b, top + 6);
        }
        if (hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 2));
            p.setBrush(Qt::NoBrush);
            // Drawn one pixel in, because the 2-pixel pen straddles the outline and would spill
            // over the scale.
            p.drawRect(band.adjusted(1, 1, -1, -1));
        }
    }
    if (dirty.intersects(QRect(0, 0, band.right() + 1, kScaleHeight))) {
        p.fillRect(QRect(0, 0, band.right() + 1, kScaleHeight), kBackground);
        DrawScale(p, band);
    }
    if (dirty.intersects(InfoRect())) {
        p.fillRect(InfoRect(), kBackground);
        DrawInfo(p, InfoRect());
    }
}

void TTuningDisplay::DrawScale(QPainter& p, const QRect& band) const
{
    QFont small = font();
    // pointSizeF() is -1 for a font sized in pixels; the floor of 6 covers that case too.
    small.setPointSizeF(std::max(6.0, font().pointSizeF() - 1.0));
    p.setFont(small);
    const int bottom = kScaleHeight - 1;
    // Both ends are left out, where a centred label would be cut off at the widget's edge or run
    // into the panel.
    for (int hz = 100; hz < static_cast<int>(TuningSpectrum::kTopHz); hz += 100) {
        const int x = ToneX(hz, band);
        const bool major = hz % 500 == 0;
        p.setPen(major ? kText : QColor(120, 120, 120));
        p.drawLine(x, bottom - (major ? 4 : 2), x, bottom);
        if (major) {
            const QString label = QString::number(hz);
            const int w = p.fontMetrics().horizontalAdvance(label);
            p.drawText(QRect(x - w / 2 - 1, 0, w + 2, bottom - 4), Qt::AlignCenter, label);
        }
    }
    // Where the tones are set, pointing into the band.
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [hz, colour] : {std::pair{tones_.MarkHz, kMarkColour}, std::pair{tones_.SpaceHz(), kSpaceColour}}) {
        const MarkerPlace place = PlaceMarker(hz, band.width());
        // Centred on the pixel column of the marker line; off the band, at its edge and
        // pointing out to where the tone is.
        const double c = band.left() + place.Pixel + 0.5;
        // Off doubles as a direction. At 1 the base lies 8 pixels left of the edge and the tip
        // points right; -1 mirrors this; 0 selects the downward arrow.
        const double s = place.Off;
        const QPointF down[] = {{c - 4.5, bottom - 6.0}, {c + 4.5, bottom - 6.0}, {c, bottom + 1.0}};
        const QPointF side[] = {{c - 8.0 * s, bottom - 8.0}, {c - 8.0 * s, bottom + 1.0}, {c + 0.5 * s, bottom - 3.5}};
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(place.Off ? side : down, 3);
    }
    // DrawInfo may use the same painter next, and its bar needs crisp edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
}

void TTuningDisplay::DrawInfo(QPainter& p, const QRect& info) const
{
    p.setFont(font());
    const int line = p.fontMetrics().height() + 1;
    const QRect text = info.adjusted(8, 3, -6, 0);
    const QStringList lines = InfoText();
    // In the order of InfoText's first four entries; a line added there needs a colour here and a
    // higher loop count.
    const QColor colours[] = {kMarkColour, kSpaceColour, kText, kText};
    for (int n = 0; n < 4; ++n) {
        p.setPen(colours[n]);
        p.drawText(QRect(text.left(), text.top() + n * line, text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                   lines[n]);
    }
    // The signal over the noise at the tones, 0 to 20 dB; green while the squelch is open.
    const QRect bar(text.left(), text.top() + 4 * line + 2, text.width() - 2, 7);
    p.setPen(QColor(110, 110, 110));
    p.setBrush(Qt::NoBrush);
    p.drawRect(bar);
    if (feed_) {
        const double f = std::clamp(SignalDb() / 20.0, 0.0, 1.0);
        // Fills the inside of the outline, which drawRect paints one pixel beyond the bar's width
        // and height. At 10 dB f is 0.5, and a bar 96 wide is filled for 47 pixels.
        p.fillRect(QRect(bar.left() + 1, bar.top() + 1, static_cast<int>(f * (bar.width() - 1)), bar.height() - 1),
                   squelchOpen_ ? QColor(60, 200, 60) : QColor(140, 140, 140));
    }
}

// ---- the operator -----------------------------------------------------------------------------

void TTuningDisplay::mousePressEvent(QMouseEvent* event)
{
    const QRect band = BandRect();
    // Only x is tested, so a click on the scale tunes as well. Positions are fractional and the
    // last column reaches up to right() + 1.
    if (event->button() != Qt::LeftButton || event->position().x() < band.left() ||
        event->position().x() > band.right() + 1) {
        QAbstractSlider::mousePressEvent(event);
        return;
    }
    // Rounding down makes every position within a pixel column choose the same frequency: 10.2 and
    // 10.9 both count as 10.
    const double pixel = std::floor(event->position().x()) - band.left();
    setValue(static_cast<int>(MarkForClick(HzAtPixel(pixel, band.width()))));
    event->accept();
}

void TTuningDisplay::keyPressEvent(QKeyEvent* event)
{
    const bool big = event->modifiers().testFlag(Qt::ShiftModifier);
    const double step = big ? kBigStepHz : kStepHz;
    switch (event->key()) {
    case Qt::Key_Left:
        setValue(static_cast<int>(SteppedMark(value(), -step)));
        break;
    case Qt::Key_Right:
        setValue(static_cast<int>(SteppedMark(value(), step)));
        break;
    default:
        QAbstractSlider::keyPressEvent(event);
        // Returns without accept(), so the base class's verdict stands and a key it ignores can go
        // on to the parent.
        return;
    }
    event->accept();
}

// Bypasses the base class, which would change the value; an ignored event goes on to the parent
// widget.
void TTuningDisplay::wheelEvent(QWheelEvent* event)
{
    // A wheel turned over the picture must not retune the receiver.
    event->ignore();
}

} // namespace zorvek
