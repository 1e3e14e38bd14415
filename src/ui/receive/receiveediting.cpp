/*
 * Carries out the receive pane's context menu, its Ctrl+C and Ctrl+X keys and its double click,
 * working on the pane's current text selection. The menu is brought into step with the selection
 * and the clipboard before it opens, and the keys run the same handlers as the menu items. Text
 * leaves through the platform's clipboard or the callsign field, which may be unset and is then
 * skipped.
 */
#include "ui/receive/receiveediting.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "codes/asciitext.h"
#include "system/textfile.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"
#include "ui/widgets/paneedit.h"

namespace zorvek {

namespace {

bool IsBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::ParagraphSeparator ||
           c == QChar::LineSeparator;
}

// Only a space or a line break ends a callsign, so a slash or other punctuation stays part of it.
bool EndsCallsign(QChar c) { return c == QLatin1Char(' ') || IsBreak(c); }

} // namespace

TReceiveEditing::TReceiveEditing(Platform& platform, TPaneEdit* memo) : platform_(platform), memo_(memo) {}

// The selection with its line breaks as line feeds (the document keeps its own separator).
QString TReceiveEditing::SelectedText() const { return memo_->SelectedLineText(); }

// Items are matched by object name, so renaming one leaves its enabled state untouched here; a
// null popup is ignored.
void TReceiveEditing::ReceivePopupPopup(QMenu* popup)
{
    if (!popup) return;
    const bool selection = memo_->textCursor().hasSelection();
    const bool clipboardText = !platform_.clipboardText().isEmpty();
    for (QAction* item : popup->actions()) {
        const QString name = item->objectName();
        if (name == QLatin1String("HisCallPopup") || name == QLatin1String("CutPopup") ||
            name == QLatin1String("CopyPopup") || name == QLatin1String("DeletePopup"))
            item->setEnabled(selection);
        else if (name == QLatin1String("PastePopup"))
            item->setEnabled(clipboardText);
        else if (name == QLatin1String("SelectAllPopup"))
            item->setEnabled(true);
    }
}

void TReceiveEditing::HisCallPopupClick()
{
    if (HisCallEdit_)
        HisCallEdit_->setText(QString::fromLatin1(AsciiUpperCase(Latin1(SelectedText()))));
}

void TReceiveEditing::CopyPopupClick()
{
    platform_.setClipboardText(QString::fromLatin1(FormatTextFile(Latin1(SelectedText()))));
}

// The copy must come first: removing the text also removes the selection it reads.
void TReceiveEditing::CutPopupClick()
{
    CopyPopupClick();
    memo_->textCursor().removeSelectedText();
}

void TReceiveEditing::PastePopupClick() { memo_->insertPlainText(platform_.clipboardText()); }

void TReceiveEditing::DeletePopupClick() { memo_->textCursor().removeSelectedText(); }

void TReceiveEditing::SelectAllPopupClick() { memo_->selectAll(); }

// Control is tested as a mask, so Ctrl+Shift+C copies as well. False leaves the key to the pane.
bool TReceiveEditing::ReceiveMemoKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier)) return false;
    if (key == Qt::Key_C) {
        CopyPopupClick();
        return true;
    }
    if (key == Qt::Key_X) {
        CutPopupClick();
        return true;
    }
    return false;
}

// Expects the word selection that the pane's own double click has just made. In "CQ DL1ABC/P K" a
// selection of DL1ABC spans 3 to 9; the space at 2 holds the start, and the end moves on to the
// space at 11, giving DL1ABC/P.
void TReceiveEditing::ReceiveMemoDblClick()
{
    QTextCursor cursor = memo_->textCursor();
    const QString selected = cursor.selectedText().left(10000);
    // A double click on a gap or a line end selects no word, so the selection and the callsign
    // field stay as they are.
    if (selected.isEmpty() || selected == QLatin1String(" ") || IsBreak(selected.front())) return;

    const QTextDocument* document = memo_->document();
    const int last = document->characterCount() - 1;  // the document's final separator
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    // A long line's continuation block goes on with the same word.
    const auto ends = [document](int at) {
        // The block after a separator starts at the next position, hence at + 1.
        const QChar c = document->characterAt(at);
        if (c == QChar::ParagraphSeparator && TPaneEdit::Continues(document->findBlock(at + 1))) return false;
        return EndsCallsign(c);
    };
    while (start > 0 && !ends(start - 1)) --start;
    while (end < last && !ends(end)) ++end;
    // The first call drops the old anchor at the new start; KeepAnchor then stretches the
    // selection to the end.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    if (HisCallEdit_) HisCallEdit_->setText(memo_->LineText(start, end));
}

} // namespace zorvek
