#include "ui/transmit/transmitpane.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <vector>

#include "settings/terminalsettings.h"
#include "operator/panerules.h"
#include "transmit/transmitstate.h"
#include "operator/keytable.h"
#include "ui/support/errorbox.h"
#include "ui/support/hourglass.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"
#include "ui/support/qtcolor.h"
#include "ui/widgets/paneedit.h"

namespace zorvek {

namespace {

// The selection as 8-bit text with the document's block separators as line feeds.
std::string SelectedBytes(const TPaneEdit* pane)
{
    QString text = pane->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    return Latin1(text);
}

void SetEnabled(QMenu* menu, const char* name, bool enabled)
{
    for (QAction* item : menu->actions())
        if (item->objectName() == QLatin1String(name)) item->setEnabled(enabled);
}

} // namespace

TTransmitPane::TTransmitPane(Platform& platform, TPaneEdit* memo)
    : QObject(memo), platform_(platform), memo_(memo), viewport_(memo->viewport())
{
    // Movement over the pane (its frame or its text area) reaches the filter.
    for (QWidget* w : {static_cast<QWidget*>(memo_), viewport_}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // An undo could bring back or change text already sent: the pane keeps no history.
    memo_->setUndoRedoEnabled(false);
    connect(memo_, &TPaneEdit::cursorPositionChanged, this, [this] { KeepCaretOutOfSentPart(); });
    // Every path that adds text (typing, Enter, paste, drop, the hot keys and buttons) ends here.
    connect(memo_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { ShowEditColours(position, added); });
}

void TTransmitPane::Bind(const TerminalSettings& settings, TransmitState& state)
{
    settings_ = &settings;
    state_ = &state;
    state_->SentPosition = sentPosition_;
}

int TTransmitPane::SentPosition() const { return state_ ? state_->SentPosition : sentPosition_; }

void TTransmitPane::SetSentPosition(int position)
{
    if (state_)
        state_->SentPosition = position;
    else
        sentPosition_ = position;
}

bool TTransmitPane::HasSelection() const { return memo_->textCursor().hasSelection(); }

bool TTransmitPane::HasFocus() const { return memo_->hasFocus(); }

void TTransmitPane::TransmitPopUpPopup(QMenu* popup)
{
    if (!popup) return;
    const bool selection = HasSelection();
    SetEnabled(popup, "Cut1", selection && EditAllowed(TransmitEditKey::Delete));
    SetEnabled(popup, "Copy1", selection);
    SetEnabled(popup, "Delete1", selection && EditAllowed(TransmitEditKey::Delete));
    SetEnabled(popup, "Paste1", !platform_.clipboardText().isEmpty() && EditAllowed(TransmitEditKey::Character));
}

void TTransmitPane::Copy1Click() { platform_.setClipboardText(FromLatin1(ClipboardText(SelectedBytes(memo_)))); }

void TTransmitPane::Cut1Click()
{
    if (!EditAllowed(TransmitEditKey::Delete)) return;
    Copy1Click();
    memo_->textCursor().removeSelectedText();
}

void TTransmitPane::Paste1Click()
{
    if (EditAllowed(TransmitEditKey::Character)) memo_->insertPlainText(platform_.clipboardText());
}

void TTransmitPane::Delete1Click()
{
    if (EditAllowed(TransmitEditKey::Delete)) memo_->textCursor().removeSelectedText();
}

void TTransmitPane::EmptyPane()
{
    if (state_)
        state_->ClearSendBuffer();
    else
        sentPosition_ = 0;
    memo_->clear();
}

void TTransmitPane::SetClearing(TransmitClearing clearing)
{
    clearing_ = std::move(clearing);
    clearing_.EmptySendSide = [this] { EmptyPane(); };
}

void TTransmitPane::ClearTX1Click()
{
    Guarded(platform_, memo_->window(), [this] {
        HourglassCursor hourglass;
        ClearTransmitSide(clearing_);
    });
}

void TTransmitPane::ClearByKey()
{
    EmptyPane();
    if (clearing_.Wait) clearing_.Wait(kClearTransmitDelayMs);
}

void TTransmitPane::TransmitMemoMouseMove()
{
    emit MouseMoved();
}

// ---- edits -------------------------------------------------------------------------------

PaneSelection TTransmitPane::Selection() const
{
    const QTextCursor c = memo_->textCursor();
    return {c.selectionStart(), c.selectionEnd()};
}

void TTransmitPane::Select(PaneSelection selection)
{
    // Keeps the direction the operator selected in: the anchor stays where it was.
    const QTextCursor old = memo_->textCursor();
    QTextCursor c(memo_->document());
    const bool backwards = old.position() < old.anchor();
    c.setPosition(backwards ? selection.End : selection.Start);
    c.setPosition(backwards ? selection.Start : selection.End, QTextCursor::KeepAnchor);
    memo_->setTextCursor(c);
}

bool TTransmitPane::EditAllowed(TransmitEditKey key) const
{
    if (!state_) return true;
    return TransmitEditAllowed(Latin1(memo_->toPlainText()), state_->SentPosition, Selection(), key);
}

void TTransmitPane::KeepCaretOutOfSentPart()
{
    if (ownChange_ || !settings_ || !state_) return;
    if (!CaretMustLeaveSentPart(settings_->TXEnabled, state_->SentPosition, Selection().Start)) return;
    ownChange_ = true;
    memo_->moveCursor(QTextCursor::End);
    ownChange_ = false;
}

// Qt gives inserted text the format of the character beside the caret, which may be a
// sent one: the pane's rule decides instead.
void TTransmitPane::ShowEditColours(int position, int added)
{
    if (ownChange_ || added <= 0) return;
    QTextDocument* document = memo_->document();
    const int end = std::min(position + added, document->characterCount() - 1);
    if (end <= position) return;
    ownChange_ = true;
    for (const PaneColourRun& run : ColoursOfEdit(position, end - position, SentPosition())) {
        if (run.Sent) {
            QTextCursor c(document);
            c.setPosition(run.Start);
            c.setPosition(run.End, QTextCursor::KeepAnchor);
            QTextCharFormat colour;
            colour.setForeground(QColorFromName(settings_ ? settings_->TransmitHighLight : std::string("Red")));
            c.mergeCharFormat(colour);
            continue;
        }
        // Unsent text carries no colour of its own: it shows the pane's text colour, also
        // after that colour is changed.
        std::vector<std::pair<std::pair<int, int>, QTextCharFormat>> coloured;
        for (QTextBlock b = document->findBlock(run.Start); b.isValid() && b.position() < run.End; b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const int from = std::max(run.Start, f.position());
                const int to = std::min(run.End, f.position() + f.length());
                if (from >= to || !f.charFormat().hasProperty(QTextFormat::ForegroundBrush)) continue;
                // A paste of many lines in one format is one change, line breaks included.
                if (!coloured.empty() && coloured.back().second == f.charFormat() &&
                    from <= coloured.back().first.second + 1)
                    coloured.back().first.second = to;
                else
                    coloured.push_back({{from, to}, f.charFormat()});
            }
        }
        for (auto& [range, format] : coloured) {
            format.clearForeground();
            QTextCursor c(document);
            c.setPosition(range.first);
            c.setPosition(range.second, QTextCursor::KeepAnchor);
            c.setCharFormat(format);
        }
    }
    ownChange_ = false;
}

bool TTransmitPane::TransmitMemoKeyPress(QKeyEvent* key)
{
    if (!settings_ || !state_) return false;
    switch (key->key()) {
    case Qt::Key_Backspace:
        return !EditAllowed(TransmitEditKey::Backspace);
    case Qt::Key_Delete:
        return !EditAllowed(TransmitEditKey::Delete);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return !EditAllowed(TransmitEditKey::Character);
    default:
        break;
    }
    const QString text = key->text();
    if (text.size() != 1 || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QChar typed = text.at(0);
    // Tab is typed text too: Baudot has no code for it.
    if (typed.unicode() > 0xff || (typed.unicode() < 0x20 && typed != QLatin1Char('\t'))) return false;
    if (!EditAllowed(TransmitEditKey::Character)) return true;
    const char entered = TransmitKeyPress(settings_->Code, static_cast<char>(typed.unicode()));
    if (entered == 0) return true;  // outside the code: nothing is entered
    if (entered == static_cast<char>(typed.unicode())) return false;
    memo_->insertPlainText(QString(QChar(static_cast<unsigned char>(entered))));
    return true;
}

bool TTransmitPane::eventFilter(QObject* watched, QEvent* event)
{
    // Only pointers are compared: the filter also sees the events of widgets being destroyed.
    const QEvent::Type type = event->type();
    if ((watched == memo_ || watched == viewport_) &&
        (type == QEvent::MouseMove || type == QEvent::Enter || type == QEvent::HoverMove))
        TransmitMemoMouseMove();
    if (watched == memo_ && type == QEvent::KeyPress) return TransmitMemoKeyPress(static_cast<QKeyEvent*>(event));
    return false;
}

// ---- the engine's source -------------------------------------------------------------------

bool TTransmitPane::IsEmpty() const { return memo_->document()->isEmpty(); }

std::string TTransmitPane::FirstLine() const { return Latin1(memo_->document()->firstBlock().text()); }

bool TTransmitPane::PaneHasCompleteLine() const { return memo_->document()->blockCount() > 1; }

void TTransmitPane::MarkTaken(int position)
{
    const QTextBlock first = memo_->document()->firstBlock();
    if (position < 0 || position >= first.length() - 1) return;
    // The program's own change: no handler of the pane runs, and the operator's caret
    // and selection stay (moving past the taken character when they stood at it).
    const PaneSelection before = Selection();
    const QSignalBlocker blocker(memo_);
    ownChange_ = true;
    QTextCursor c(memo_->document());
    c.setPosition(first.position() + position);
    c.setPosition(first.position() + position + 1, QTextCursor::KeepAnchor);
    QTextCharFormat colour;  // colour only: the font stays
    colour.setForeground(QColorFromName(settings_ ? settings_->TransmitHighLight : std::string("Red")));
    c.mergeCharFormat(colour);
    const PaneSelection after = settings_ && settings_->TXEnabled ? SelectionAfterTake(before, position) : before;
    if (after != before) Select(after);
    if (!HasSelection()) {
        // What is typed next starts unsent, in the text colour.
        QTextCharFormat plain;
        plain.setForeground(memo_->palette().color(QPalette::Text));
        memo_->mergeCurrentCharFormat(plain);
    }
    ownChange_ = false;
}

void TTransmitPane::RemoveSentLine()
{
    const QTextBlock first = memo_->document()->firstBlock();
    const int lineLength = first.length() - 1;
    const int textLength = memo_->document()->characterCount() - 1;
    const PaneSelection kept = SelectionAfterRemove(Selection(), textLength, lineLength);
    const QSignalBlocker blocker(memo_);
    ownChange_ = true;
    QTextCursor c(memo_->document());
    c.setPosition(0);
    c.setPosition(std::min(first.length(), textLength), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    // The next line starts in the text colour, whatever the removed line ended in.
    Select(kept);
    ownChange_ = false;
}

} // namespace zorvek
