#pragma once
// The signal browser's pane, below the waterfall: a row per RTTY signal the sound-card port
// finds (audio frequency, shift, rate, SNR, the last line of its text), updated as it comes.
// A click on a row, or Enter, puts the main receiver on that signal (tones, shift and rate;
// the line's rate too only while "Transmit at its rate" is ticked); a double click on a
// word of a row's text puts it in the HisCall box, as in the receive pane. It reads its feed
// four times a second, and the port runs the browser, only while it is shown.

#include <QAbstractTableModel>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "modem/browserrows.h"
#include "modem/modemframing.h"

class QCheckBox;
class QTableView;

namespace zorvek {

class TuningFeed;

class TSignalBrowserModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Audio, Shift, Rate, Snr, Text, Columns };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Rows whose signals are the same are changed in place; a signal come or gone resets.
    void SetRows(const std::vector<BrowserRow>& rows);
    const std::vector<BrowserRow>& Rows() const { return rows_; }

private:
    std::vector<BrowserRow> rows_;
};

class TSignalBrowserPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kReadIntervalMs = 250;

    explicit TSignalBrowserPane(QWidget* parent = nullptr);

    QTableView* Table() const { return table_; }
    QCheckBox* RateFollows() const { return rateFollows_; }
    TSignalBrowserModel& Model() { return model_; }
    bool Reading() const { return timer_.isActive(); }
    // The timer's work: the browser's news from the feed into the rows.
    void ReadFeed();
    // Puts the main receiver on the signal of this row: its rate to the feed, its tones (and
    // the choice of the line's rate) to the window.
    void ChooseRow(int row);

public slots:
    void SetFeed(zorvek::TuningFeed* feed);

signals:
    void SignalChosen(const zorvek::ModemTones& tones, double baud, bool lineRateToo);
    void CallsignPicked(const QString& call);
    // The tones of the rows, for the waterfall's marks.
    void SignalsListed(const std::vector<zorvek::ModemTones>& tones);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateReading(bool shown);
    void PickWord(const QPoint& at);

    TuningFeed* feed_ = nullptr;
    QTimer timer_;
    BrowserRows rows_;
    TSignalBrowserModel model_;
    QTableView* table_;
    QCheckBox* rateFollows_;
};

} // namespace zorvek
