/*
 * Inserts text into a pane at the range a decision function picks from the anchor, caret and text
 * length, or appends it at the end, after turning CR LF into single line breaks.
 */
#include "ui/keyboard/paneinserting.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextCursor>

#include "ui/support/latin1.h"

namespace zorvek {

namespace {

using Decide = PaneInsertion (*)(std::size_t anchor, std::size_t position, std::size_t textLength);

QString Shown(std::string_view text)
{
    QString shown = FromLatin1(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

void Insert(QPlainTextEdit* pane, std::string_view text, Decide decide)
{
    const QString shown = Shown(text);
    QTextCursor cursor = pane->textCursor();
    // The count includes the closing paragraph mark, so an empty pane gives 1 - 1 = 0.
    const int paneLength = pane->document()->characterCount() - 1;
    const PaneInsertion insertion =
        decide(static_cast<std::size_t>(cursor.anchor()), static_cast<std::size_t>(cursor.position()),
               static_cast<std::size_t>(paneLength));
    // The block makes removing the old range and inserting the new text a single undo step; with
    // From equal to To nothing is removed.
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(insertion.From));
    cursor.setPosition(static_cast<int>(insertion.To), QTextCursor::KeepAnchor);
    cursor.insertText(shown);
    cursor.endEditBlock();
    // insertText leaves the cursor behind the text; From is still where it begins.
    if (insertion.CaretBefore) cursor.setPosition(static_cast<int>(insertion.From));
    pane->setTextCursor(cursor);
}

} // namespace

void InsertMacroIntoPane(QPlainTextEdit* pane, std::string_view text) { Insert(pane, text, MacroInsertion); }

void InsertButtonIntoPane(QPlainTextEdit* pane, std::string_view text) { Insert(pane, text, ButtonInsertion); }

void AppendToPane(QPlainTextEdit* pane, std::string_view text)
{
    QTextCursor end(pane->document());
    end.movePosition(QTextCursor::End);
    end.insertText(Shown(text));
}

} // namespace zorvek
