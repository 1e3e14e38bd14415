/*
 * Lists the signals a tuning feed reports in a table and lets the operator pick one, or a word of
 * its text. While the pane is shown and has a feed, a timer drives ReadFeed, which merges the
 * feed's update into the pane's rows, copies them to the model and emits their tones. A click or
 * Enter ends in ChooseRow, which sets the feed's receive rate and emits the choice; a double click
 * ends in PickWord. Browsing in the feed is switched together with the timer, so both follow the
 * pane's visibility.
 */
#include "ui/tuning/signalbrowserpane.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "modem/tuningfeed.h"

namespace zorvek {

int TSignalBrowserModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TSignalBrowserModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant TSignalBrowserModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const BrowserRow& r = rows_[static_cast<std::size_t>(index.row())];
    const ModemTones& t = r.Signal.Tones;
    if (role == Qt::TextAlignmentRole)
        return index.column() == Text ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == Audio)
        return QStringLiteral("Mark %1 Hz, space %2 Hz").arg(t.MarkHz, 0, 'f', 0).arg(t.SpaceHz(), 0, 'f', 0);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    // The cell shows where the signal is now, the tooltip its tones without the AFC offset: a mark
    // of 2125 with an offset of 3.6 reads "2129 Hz" here and "Mark 2125 Hz" there.
    case Audio: return QStringLiteral("%1 Hz").arg(t.MarkHz + r.Signal.AfcHz, 0, 'f', 0);
    case Shift: return QStringLiteral("%1%2").arg(t.ShiftHz, 0, 'f', 0).arg(t.Reverse ? QStringLiteral(" R") : QString());
    // Four significant digits keep 45.45 whole and show 50 without decimals.
    case Rate: return QString::number(r.Signal.Baud, 'g', 4);
    case Snr: return QStringLiteral("%1 dB").arg(r.Signal.SnrDb, 0, 'f', 0);
    case Text: return QString::fromLatin1(r.LastLine.data(), static_cast<qsizetype>(r.LastLine.size()));
    default: return {};
    }
}

QVariant TSignalBrowserModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Indexed by column number, so the order must match the columns data() switches on.
    static const char* const names[] = {"Audio", "Shift", "Rate", "SNR", "Text"};
    return section >= 0 && section < Columns ? QString::fromLatin1(names[section]) : QVariant();
}

void TSignalBrowserModel::SetRows(const std::vector<BrowserRow>& rows)
{
    // Compares only the Ids, in order. Ids 3, 7 followed by 3, 7 with new text count as the same;
    // 7, 3 or a third signal do not. The sizes are compared first because std::equal reads as many
    // elements of rows_ as rows has.
    const bool same = rows.size() == rows_.size() &&
                      std::equal(rows.begin(), rows.end(), rows_.begin(),
                                 [](const BrowserRow& a, const BrowserRow& b) { return a.Signal.Id == b.Signal.Id; });
    if (!same) {
        // A reset makes the view drop its selection and current row, so it is kept for a changed
        // list.
        beginResetModel();
        rows_ = rows;
        endResetModel();
        return;
    }
    rows_ = rows;
    // An empty list has no last row to name in the range.
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, Columns - 1));
}

TSignalBrowserPane::TSignalBrowserPane(QWidget* parent) : QWidget(parent), model_(this)
{
    setObjectName(QStringLiteral("SignalBrowserPane"));
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("SignalBrowserTable"));
    table_->setAccessibleName(QStringLiteral("Signals"));
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    table_->setMinimumHeight(5 * (fontMetrics().height() + 4));
    rateFollows_ = new QCheckBox(QStringLiteral("Transmit at its rate"), this);
    rateFollows_->setObjectName(QStringLiteral("SignalBrowserRateFollows"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(table_);
    layout->addWidget(rateFollows_);

    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) { ChooseRow(index.row()); });
    // Enter chooses the current row; a double click on the text takes a word.
    table_->installEventFilter(this);
    // Key presses arrive at the table itself, mouse events at its viewport, so the filter is
    // needed on both.
    table_->viewport()->installEventFilter(this);
    timer_.setInterval(kReadIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &TSignalBrowserPane::ReadFeed);
}

void TSignalBrowserPane::SetFeed(TuningFeed* feed)
{
    // The old feed is still called here, so it must be alive until SetFeed returns. Setting the
    // same feed again does not interrupt its browsing.
    if (feed_ && feed_ != feed) feed_->SetBrowsing(false);
    feed_ = feed;
    // Signals of the previous feed must not stay listed or be chosen on the new one; listeners get
    // an empty list too.
    rows_ = {};
    model_.SetRows({});
    emit SignalsListed({});
    UpdateReading(isVisible());
}

void TSignalBrowserPane::UpdateReading(bool shown)
{
    const bool reading = shown && feed_;
    if (feed_) feed_->SetBrowsing(reading);
    // Starting a running timer would begin its interval again and put off the next reading.
    if (reading && !timer_.isActive()) timer_.start();
    if (!reading) timer_.stop();
}

void TSignalBrowserPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    UpdateReading(true);
}

void TSignalBrowserPane::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    UpdateReading(false);
}

void TSignalBrowserPane::ReadFeed()
{
    if (!feed_) return;
    rows_.Apply(feed_->TakeBrowserUpdate());
    model_.SetRows(rows_.Rows());
    std::vector<ModemTones> tones;
    for (const BrowserRow& r : rows_.Rows()) tones.push_back(r.Signal.Tones);
    emit SignalsListed(tones);
}

void TSignalBrowserPane::ChooseRow(int row)
{
    if (row < 0 || row >= static_cast<int>(model_.Rows().size())) return;
    const BrowsedSignal& s = model_.Rows()[static_cast<std::size_t>(row)].Signal;
    ModemTones tones = s.Tones;
    // Works on a copy, so the listed row keeps its own mark: 2125 with an offset of -5 is passed
    // on as 2120.
    tones.MarkHz += s.AfcHz;  // where the signal is now
    // The receiver's rate is the port's; the tones and the line are the window's.
    if (feed_) feed_->SetReceiveBaud(s.Baud);
    emit SignalChosen(tones, s.Baud, rateFollows_->isChecked());
}

bool TSignalBrowserPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Without a current row, Enter is left to the table.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && table_->currentIndex().isValid()) {
            ChooseRow(table_->currentIndex().row());
            return true;
        }
    }
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        PickWord(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Taken even when no word was found, so the table never handles the double click itself.
        // The first click of the pair has already chosen the row.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSignalBrowserPane::PickWord(const QPoint& at)
{
    const QModelIndex index = table_->indexAt(at);
    if (!index.isValid() || index.column() != TSignalBrowserModel::Text) return;
    const std::string& line = model_.Rows()[static_cast<std::size_t>(index.row())].LastLine;
    // The character under the mouse: the cell's text starts after the view's margin.
    const QRect cell = table_->visualRect(index);
    // The standard item delegate insets its text by this same amount, the focus frame margin plus
    // one pixel.
    const int margin = table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1;
    const QFontMetrics metrics(table_->font());
    const QString text = QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    const int x = at.x() - cell.left() - margin;
    // Stays at the line's length when the click is to the right of the text.
    std::size_t character = line.size();
    // Finds the first prefix that reaches beyond x. With characters 8 pixels wide and x at 20, the
    // prefixes measure 8, 16 and 24, which gives character 2. Latin-1 turns each byte into one
    // QChar, so the index also fits the std::string.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (metrics.horizontalAdvance(text.left(i + 1)) > x) {
            character = static_cast<std::size_t>(i);
            break;
        }
    const std::string word = WordAt(line, character);
    if (!word.empty()) emit CallsignPicked(QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size())));
}

} // namespace zorvek
