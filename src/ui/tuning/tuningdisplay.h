#pragma once
// The tuning display: the sound-card port's spectrum as a waterfall (0 to 3000 Hz, newest
// row at the top), the mark and space tones as markers, and beside it the AFC's offset and
// the signal's strength. A click puts the mark tone there; with the keyboard focus, Left
// and Right move it by 10 Hz, with Shift by 100 Hz (Page Up and Page Down too), Home and
// End to the ends of its range. The space tone follows by the shift, below the mark when
// reversed.
//
// A slider whose value is the mark tone in Hz: assistive tools read and set it through the
// slider's value interface. It reads its feed 20 times a second, only while shown.

#include <QAbstractSlider>
#include <QImage>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <vector>

#include "modem/modemframing.h"
#include "modem/tuningview.h"

class QPainter;

namespace zorvek {

class TuningFeed;

class TTuningDisplay : public QAbstractSlider {
    Q_OBJECT
public:
    static constexpr int kHeight = 96;
    static constexpr int kReadIntervalMs = 50;

    explicit TTuningDisplay(QWidget* parent = nullptr);

    // The tones to show: the settings' while no port reports any, and whatever the operator
    // chose elsewhere (the audio settings). Changes nothing else.
    void ShowTones(const ModemTones& tones);
    ModemTones Tones() const { return tones_; }
    // Tones the operator chose elsewhere (the audio settings): shown and handed to the feed.
    void SetTones(const ModemTones& tones);
    // Where the band is drawn, in the widget: a click at x inside it chooses HzAtPixel.
    QRect BandRect() const;
    // Reads its feed on the timer (shown, with a feed).
    bool Reading() const { return timer_.isActive(); }
    // The timer's work: takes the rows the feed has made and what it reports.
    void ReadFeed();

    const std::vector<ModemTones>& Browsed() const { return browsed_; }

public slots:
    // The signal browser's signals, marked along the top of the band.
    void ShowBrowsed(const std::vector<zorvek::ModemTones>& tones);
    // The open sound-card port's feed; null when the port is none or not a sound card. The
    // port clears it before the feed goes.
    void SetFeed(zorvek::TuningFeed* feed);

signals:
    // The operator moved the mark (click, key, assistive tool); the feed has it already.
    void TonesChosen(const zorvek::ModemTones& tones);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateTimer(bool shown);
    void MarkChanged(int value);
    void AddRow(const std::vector<float>& row);
    void DrawLine(const std::vector<float>& row);
    void Redraw();  // the waterfall again from the rows kept, after a resize
    void ClearBand();
    void DrawScale(QPainter& p, const QRect& band) const;
    void DrawInfo(QPainter& p, const QRect& info) const;
    int ToneX(double hz, const QRect& band) const;
    QRect InfoRect() const;
    double SignalDb() const;
    // The panel's four lines, and the bar's length last.
    QStringList InfoText() const;

    TuningFeed* feed_ = nullptr;
    std::vector<ModemTones> browsed_;
    QTimer timer_;
    ModemTones tones_;
    bool showing_ = false;  // ShowTones at work: not the operator's choice
    double afcHz_ = 0.0;
    double quality_ = 0.0;
    bool squelchOpen_ = false;

    WaterfallLevels levels_;
    // The waterfall as drawn, a ring of lines: head_ is the newest, drawn at the top.
    QImage waterfall_;
    int head_ = 0;
    int rowsDrawn_ = 0;
    std::deque<std::vector<float>> kept_;  // the rows on screen, newest first, for a resize
    std::vector<std::uint8_t> levelScratch_;
    QRgb palette_[256];
};

} // namespace zorvek
