#include "ui/widgets/paneedit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QStyleHints>
#include <QTimerEvent>

#include <algorithm>

namespace zorvek {

namespace {

constexpr int kContinuedLine = 1;

} // namespace

void TPaneEdit::MarkContinued(QTextBlock block) { block.setUserState(kContinuedLine); }

bool TPaneEdit::Continues(const QTextBlock& block) { return block.isValid() && block.userState() == kContinuedLine; }

QString TPaneEdit::LineText(int from, int to) const
{
    QString text;
    bool first = true;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        if (!first && !Continues(b)) text += QLatin1Char('\n');
        first = false;
        const int start = std::max(from, b.position()) - b.position();
        const int end = std::min(to, b.position() + b.length() - 1) - b.position();
        if (end > start) text += b.text().mid(start, end - start);
    }
    return text;
}

QString TPaneEdit::LineText() const { return LineText(0, document()->characterCount() - 1); }

QString TPaneEdit::SelectedLineText() const
{
    const QTextCursor cursor = textCursor();
    return LineText(cursor.selectionStart(), cursor.selectionEnd());
}

QMimeData* TPaneEdit::createMimeDataFromSelection() const
{
    auto* mime = new QMimeData;
    mime->setText(SelectedLineText());
    return mime;
}

// Qt's text control takes its blink from the application's flash time and follows
// cursorFlashTimeChanged; there is no flash time per widget. Setting it to 0 while the
// focused pane rests is still right: only the focused widget's caret blinks, and the pane
// hands the desktop's value back (-1: follow the platform theme again) before focus moves
// anywhere else. A desktop that keeps its caret steady (flash time 0) is left alone.
void TPaneEdit::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != caretRest_.timerId()) {
        QPlainTextEdit::timerEvent(event);
        return;
    }
    caretRest_.stop();
    QStyleHints* hints = QGuiApplication::styleHints();
    if (!hasFocus() || hints->cursorFlashTime() <= 0) return;
    caretResting_ = true;
    hints->setCursorFlashTime(0);
}

void TPaneEdit::WakeCaret(bool restAgain)
{
    if (caretResting_) {
        caretResting_ = false;
        QGuiApplication::styleHints()->setCursorFlashTime(-1);
    }
    if (restAgain)
        caretRest_.start(static_cast<int>(caretRestAfter_.count()), this);
    else
        caretRest_.stop();
}

// Watches the application's input while the pane has focus: the window's own filters on
// the pane (the hot keys, the receive lock) take many keys and clicks before the pane sees
// them, and an application filter runs before all of those.
class TPaneInputWatch : public QObject {
public:
    explicit TPaneInputWatch(TPaneEdit* pane) : QObject(pane), pane_(pane) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (watched == pane_ || watched == pane_->viewport()) pane_->WakeCaret(true);
            break;
        default:
            break;
        }
        return false;
    }

private:
    TPaneEdit* pane_;
};

TPaneEdit::~TPaneEdit() { WakeCaret(false); }

void TPaneEdit::focusInEvent(QFocusEvent* event)
{
    if (!inputWatch_) inputWatch_ = new TPaneInputWatch(this);
    WakeCaret(true);
    QPlainTextEdit::focusInEvent(event);
}

void TPaneEdit::focusOutEvent(QFocusEvent* event)
{
    delete inputWatch_;
    inputWatch_ = nullptr;
    WakeCaret(false);
    QPlainTextEdit::focusOutEvent(event);
}

} // namespace zorvek
