#include "ui/keyboard/paneinserting.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextCursor>

#include "ui/support/latin1.h"

namespace zorvek {

namespace {

using Decide = PaneInsertion (*)(std::size_t anchor, std::size_t position, std::size_t textLength);

void Insert(QPlainTextEdit* pane, std::string_view text, Decide decide)
{
    QString shown = FromLatin1(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor cursor = pane->textCursor();
    const int paneLength = pane->document()->characterCount() - 1;
    const PaneInsertion insertion =
        decide(static_cast<std::size_t>(cursor.anchor()), static_cast<std::size_t>(cursor.position()),
               static_cast<std::size_t>(paneLength));
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(insertion.From));
    cursor.setPosition(static_cast<int>(insertion.To), QTextCursor::KeepAnchor);
    cursor.insertText(shown);
    cursor.endEditBlock();
    if (insertion.CaretBefore) cursor.setPosition(static_cast<int>(insertion.From));
    pane->setTextCursor(cursor);
}

} // namespace

void InsertMacroIntoPane(QPlainTextEdit* pane, std::string_view text) { Insert(pane, text, MacroInsertion); }

void InsertButtonIntoPane(QPlainTextEdit* pane, std::string_view text) { Insert(pane, text, ButtonInsertion); }

} // namespace zorvek
