#include "ui/transmit/transmitpane.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QTextCursor>

#include "transmit/panerules.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"
#include "ui/widgets/rxbuffer.h"

namespace zorvek {

namespace {

// The selection as 8-bit text with the document's block separators as line feeds.
std::string SelectedBytes(const TRxBuffer* pane)
{
    QString text = pane->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    return Latin1(text);
}

void DeleteSelection(TRxBuffer* pane)
{
    QTextCursor cursor = pane->textCursor();
    cursor.removeSelectedText();
    pane->setTextCursor(cursor);
}

void SetEnabled(QMenu* menu, const char* name, bool enabled)
{
    for (QAction* item : menu->actions())
        if (item->objectName() == QLatin1String(name)) item->setEnabled(enabled);
}

} // namespace

TTransmitPane::TTransmitPane(Platform& platform, TRxBuffer* memo)
    : QObject(memo), platform_(platform), memo_(memo), viewport_(memo->viewport())
{
    // Movement over the pane (its frame or its text area) reaches the filter.
    for (QWidget* w : {static_cast<QWidget*>(memo_), viewport_}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

bool TTransmitPane::HasSelection() const { return memo_->textCursor().hasSelection(); }

bool TTransmitPane::HasFocus() const { return memo_->hasFocus(); }

void TTransmitPane::TransmitPopUpPopup(QMenu* popup)
{
    if (!popup) return;
    const bool selection = HasSelection();
    SetEnabled(popup, "Cut1", selection);
    SetEnabled(popup, "Copy1", selection);
    SetEnabled(popup, "Delete1", selection);
    SetEnabled(popup, "Paste1", !platform_.clipboardText().isEmpty());
}

void TTransmitPane::Copy1Click() { platform_.setClipboardText(FromLatin1(ClipboardText(SelectedBytes(memo_)))); }

void TTransmitPane::Cut1Click()
{
    Copy1Click();
    DeleteSelection(memo_);
}

void TTransmitPane::Paste1Click() { memo_->insertPlainText(platform_.clipboardText()); }

void TTransmitPane::Delete1Click() { DeleteSelection(memo_); }

void TTransmitPane::EmptyPane()
{
    SentPosition_ = 0;
    memo_->clear();
}

void TTransmitPane::TransmitMemoMouseMove()
{
    if (mouseMove_) mouseMove_();
}

bool TTransmitPane::eventFilter(QObject* watched, QEvent* event)
{
    // Only pointers are compared: the filter also sees the events of widgets being destroyed.
    const QEvent::Type type = event->type();
    if ((watched == memo_ || watched == viewport_) &&
        (type == QEvent::MouseMove || type == QEvent::Enter || type == QEvent::HoverMove))
        TransmitMemoMouseMove();
    return false;
}

} // namespace zorvek
