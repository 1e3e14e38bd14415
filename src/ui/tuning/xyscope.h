#pragma once
// The XY scope beside the waterfall: the receiver's mark filter across, its space filter up
// and down (see modem/xyscope.h). It only draws what the feed hands it, 20 times a second
// while shown; it takes no keyboard (the View menu shows and hides it).

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "modem/xyscope.h"

namespace zorvek {

class TuningFeed;

class TXYScope : public QWidget {
    Q_OBJECT
public:
    // Square, as high as the waterfall.
    static constexpr int kSide = 96;

    explicit TXYScope(QWidget* parent = nullptr);
    bool Reading() const { return timer_.isActive(); }
    // The timer's work: takes the points the feed has made.
    void ReadFeed();
    const ScopeTrace& Trace() const { return trace_; }

public slots:
    // As the tuning display's: null when the port is none or not a sound card.
    void SetFeed(zorvek::TuningFeed* feed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void UpdateTimer(bool shown);
    // The axes and their letters, drawn once: text costs more than the trace, 20 times a second.
    const QPixmap& Background();

    TuningFeed* feed_ = nullptr;
    QTimer timer_;
    ScopeTrace trace_;
    QPixmap background_;  // null: to be drawn again (size or font changed)
    std::vector<QPoint> polyline_;
};

} // namespace zorvek
