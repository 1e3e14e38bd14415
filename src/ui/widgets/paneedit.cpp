#include "ui/widgets/paneedit.h"

#include <QMimeData>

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

} // namespace zorvek
