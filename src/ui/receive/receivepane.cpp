#include "ui/receive/receivepane.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <chrono>

#include "receive/panelines.h"
#include "ui/receive/datareceivedevent.h"
#include "ui/support/errorbox.h"
#include "ui/support/hourglass.h"
#include "ui/support/platform.h"
#include "ui/support/qtcolor.h"
#include "ui/widgets/paneedit.h"

namespace zorvek {

TReceivePane::TReceivePane(Platform& platform, const TerminalSettings& settings, ShiftState& receiveShift,
                           TPaneEdit* memo, QWidget* panel, QWidget* window)
    : QObject(memo),
      platform_(platform),
      memo_(memo),
      viewport_(memo->viewport()),
      scrollBar_(memo->verticalScrollBar()),
      panel_(panel),
      window_(window),
      showTimer_(new QTimer(this)),
      display_(settings, receiveShift, *this, capture_),
      editing_(platform, memo),
      files_(platform, memo, capture_, window)
{
    // The pane bounds its lines itself (DropOldestLines); with no undo history the dropped
    // text is really gone.
    memo_->setUndoRedoEnabled(false);
    memo_->installEventFilter(this);
    viewport_->installEventFilter(this);
    // The pane takes its own mouse movement, so it never reaches the panel around it.
    viewport_->setMouseTracking(true);
    scrollBar_->installEventFilter(this);
    if (panel_) {
        panel_->setMouseTracking(true);
        panel_->installEventFilter(this);
    }
    capture_.OnWriteFailed = [this](const std::string& message) { ReportCaptureFailure(message); };
    showTimer_->setSingleShot(true);
    // Precise: a coarse timer may fire late by a twentieth of its interval.
    showTimer_->setTimerType(Qt::PreciseTimer);
    connect(showTimer_, &QTimer::timeout, this, [this] { HandleDataReceived(); });
}

TReceivePane::~TReceivePane() = default;

void TReceivePane::SetReceivePopup(QMenu* popup)
{
    popup_ = popup;
    memo_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memo_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!popup_) return;
        ReceivePopupPopup(popup_);
        popup_->popup(memo_->viewport()->mapToGlobal(pos));
    }, Qt::UniqueConnection);
}

void TReceivePane::AddReleaseControl(QWidget* control)
{
    if (!control) return;
    control->setMouseTracking(true);
    control->installEventFilter(this);
    // A scroll area (the transmit pane) gets its mouse movement in its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
        area->viewport()->setMouseTracking(true);
        area->viewport()->installEventFilter(this);
    }
}

bool TReceivePane::HasSelection() const { return memo_->textCursor().hasSelection(); }

bool TReceivePane::event(QEvent* event)
{
    if (event->type() == DataReceivedEvent::EventType()) {
        ScheduleDataReceived();
        return true;
    }
    return QObject::event(event);
}

void TReceivePane::HandleDataReceived()
{
    // Taking lets the reader announce again, so whatever comes after this is announced anew.
    showTimer_->stop();
    if (!takeReceived_) return;
    Guarded(platform_, window_, [this] {
        const std::string bytes = takeReceived_();
        if (bytes.empty()) return;
        pacer_.Shown(paceNow_());
        display_.ShowReceivedBytes(bytes);
    });
}

void TReceivePane::ScheduleDataReceived()
{
    if (showTimer_->isActive()) return;  // these bytes go with the showing already due
    const auto delay = pacer_.DelayFor(paceNow_());
    if (delay.count() == 0)
        HandleDataReceived();
    else
        showTimer_->start(delay);
}

bool TReceivePane::ShowingScheduled() const { return showTimer_->isActive(); }

// Edits at the document's end only: nothing in them depends on how much the pane holds.
void TReceivePane::AppendToPane(std::string_view text, Rgb color, Rgb typingColor)
{
    QTextCursor cursor(memo_->document());
    cursor.movePosition(QTextCursor::End);
    if (!text.empty()) {
        QTextCharFormat format;
        format.setForeground(ToQColor(color));
        // A line past the block size goes on in a continuation block, so this append lays
        // out a bounded block whatever the line's length.
        const auto lastBlock = static_cast<std::size_t>(cursor.block().length() - 1);
        // The pane repaints only what changed when an edit adds at most one block and ends in
        // it (as appending a line does); an edit that adds several blocks, or a bare line
        // break, makes it repaint all it shows. So each edit is the rest of a line, its
        // break and what follows on the next line: every block is laid out once.
        bool broken = false;
        const auto newBlock = [&](bool continues) {
            if (broken) {
                cursor.endEditBlock();
                cursor.beginEditBlock();
            }
            broken = true;
            cursor.insertBlock();
            if (continues) TPaneEdit::MarkContinued(cursor.block());
        };
        const auto insert = [&](std::string_view line) {
            if (!line.empty())
                cursor.insertText(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())), format);
        };
        cursor.beginEditBlock();
        for (const PanePiece& piece : CutForPane(text, lastBlock)) {
            if (piece.Continues) newBlock(true);
            std::string_view rest = piece.Text;
            for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
                insert(rest.substr(0, end));
                newBlock(false);
                rest.remove_prefix(end + 1);
            }
            insert(rest);
        }
        cursor.endEditBlock();
        DropOldestLines();
    }
    memo_->setTextCursor(cursor);
    QTextCharFormat typing;
    typing.setForeground(ToQColor(typingColor));
    memo_->setCurrentCharFormat(typing);
    memo_->ensureCursorVisible();
}

// Dropping the first line moves every line on screen, so Qt repaints the whole view: a
// bound of one line dropped per line added would repaint it on every append once the pane
// is full. Past the bound the oldest kTrimLines go at once, one full repaint per thousand lines.
void TReceivePane::DropOldestLines()
{
    QTextDocument* document = memo_->document();
    const int over = document->blockCount() - kMaxLines;
    if (over <= 0) return;
    QTextCursor oldest(document);
    oldest.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, over + kTrimLines);
    oldest.removeSelectedText();
}

void TReceivePane::ShowReceiveLock(bool locked)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&TReceivePane::ReceiveLockShown))) {
        emit ReceiveLockShown(locked);
        return;
    }
    if (!panel_) return;
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::Window, locked ? QColor(255, 0, 0) : palette.color(QPalette::Button));
    panel_->setAutoFillBackground(true);
    panel_->setPalette(palette);
}

void TReceivePane::ReportCaptureFailure(const std::string& message)
{
    // Shown after the display step has finished, so no step waits on the operator.
    const QString text = QStringLiteral("Continuous save: ") + QString::fromLocal8Bit(message.c_str()) +
                         QStringLiteral("\n\nThe received text is kept and written to the file as soon as it "
                                        "can be written again.");
    QMetaObject::invokeMethod(this, [this, text] {
        platform_.messageBox(window_, text, QString::fromLatin1(kApplicationTitle), MsgIcon::Warning, MsgButtons::Ok);
    }, Qt::QueuedConnection);
}

void TReceivePane::SaveReceiveClick()
{
    Guarded(platform_, window_, [this] { files_.SaveReceiveClick(); });
}

void TReceivePane::SaveContinuousClick()
{
    Guarded(platform_, window_, [this] { files_.SaveContinuousClick(); });
}

void TReceivePane::StopCapture()
{
    Guarded(platform_, window_, [this] { files_.StopCapture(); });
}

void TReceivePane::PrintReceive1Click()
{
    Guarded(platform_, window_, [this] { files_.PrintReceive1Click(); });
}

void TReceivePane::ClearRXALTU1Click()
{
    if (!memo_->document()->isEmpty()) memo_->clear();
}

bool TReceivePane::OverPanelBorder(QEvent* event) const
{
    if (event->type() != QEvent::MouseMove) return false;
    const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
    return !memo_->geometry().contains(pos);
}

bool TReceivePane::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only pointers are compared: the filter also sees the events of widgets being destroyed.
    if (watched == viewport_) {
        if (type == QEvent::MouseButtonPress) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::LeftButton || button == Qt::RightButton) SetReceiveLock(true);
        } else if (type == QEvent::Wheel) {
            SetReceiveLock(true);
        } else if (type == QEvent::MouseButtonDblClick && !redispatching_) {
            // The pane selects the word first; the callsign rule widens it afterwards.
            redispatching_ = true;
            QCoreApplication::sendEvent(watched, event);
            redispatching_ = false;
            ReceiveMemoDblClick();
            return true;
        }
        return false;
    }
    if (watched == scrollBar_) {
        if (type == QEvent::MouseButtonPress || type == QEvent::Wheel) SetReceiveLock(true);
        return false;
    }
    if (watched == memo_) {
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress) return ReceiveMemoKeyDown(key->key(), key->modifiers());
        // Ctrl+C and Ctrl+X are the pane's, even where a menu item has the same keys.
        if ((key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_C || key->key() == Qt::Key_X))
            event->accept();
        return false;
    }
    if (watched == panel_) {
        // Movement over the pane itself reaches the panel too; only the border counts.
        if (OverPanelBorder(event)) ReleaseReceiveLock();
        return false;
    }
    if (type == QEvent::MouseMove || type == QEvent::Enter || type == QEvent::HoverMove) ReleaseReceiveLock();
    return false;
}

} // namespace zorvek
