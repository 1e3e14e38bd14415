// The Edit menu and the transmit pane's own edit commands. Copy and cut put whole lines
// on the clipboard, each ending in CR LF, so a copied selection always ends a line.
#include <QAction>
#include <QTextCursor>

#include "transmit/panerules.h"
#include "ui/main/mainform.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"
#include "ui/widgets/rxbuffer.h"

namespace zorvek {

namespace {

bool HasSelection(const TRxBuffer* pane) { return pane->textCursor().hasSelection(); }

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

} // namespace

void TMainForm::Edit1Click()
{
    const bool selection = HasSelection(TransmitMemo) || HasSelection(ReceiveMemo);
    CutMenu->setEnabled(selection);
    CopyMenu->setEnabled(selection);
    DeleteMenu->setEnabled(selection);
    PasteMenu->setEnabled(!platform_.clipboardText().isEmpty());
}

void TMainForm::CutMenuClick()
{
    if (HasSelection(TransmitMemo))
        Cut1Click();
    else if (HasSelection(ReceiveMemo))
        CutPopupClick();
}

void TMainForm::CopyMenuClick()
{
    if (HasSelection(TransmitMemo))
        Copy1Click();
    else if (HasSelection(ReceiveMemo))
        CopyPopupClick();
}

void TMainForm::DeleteMenuClick()
{
    if (HasSelection(TransmitMemo))
        Delete1Click();
    else if (HasSelection(ReceiveMemo))
        DeletePopupClick();
}

void TMainForm::PasteMenuClick()
{
    if (TransmitMemo->hasFocus())
        Paste1Click();
    else
        PastePopupClick();
}

void TMainForm::Copy1Click()
{
    platform_.setClipboardText(QString::fromLatin1(ClipboardText(SelectedBytes(TransmitMemo))));
}

void TMainForm::Cut1Click()
{
    Copy1Click();
    DeleteSelection(TransmitMemo);
}

void TMainForm::Paste1Click() { TransmitMemo->insertPlainText(platform_.clipboardText()); }

void TMainForm::Delete1Click() { DeleteSelection(TransmitMemo); }

void TMainForm::TransmitPopUpPopup()
{
    const bool selection = HasSelection(TransmitMemo);
    Cut1->setEnabled(selection);
    Copy1->setEnabled(selection);
    Delete1->setEnabled(selection);
    Paste1->setEnabled(!platform_.clipboardText().isEmpty());
}

} // namespace zorvek
