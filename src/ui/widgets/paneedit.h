#pragma once

#include <QPlainTextEdit>
#include <QTextBlock>

class QMimeData;

namespace zorvek {

// The class of both panes: a plain-text editor with per-character colours. Fast appends
// at the end and printing come from QPlainTextEdit.
//
// A very long line is held in several blocks (see receive/panelines.h): each block after
// the first is marked as continuing the line, and the text read back from the pane has no
// line break before it.
class TPaneEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

    static void MarkContinued(QTextBlock block);
    static bool Continues(const QTextBlock& block);

    // The text between two document positions, each line break as a line feed.
    QString LineText(int from, int to) const;
    // The whole text so.
    QString LineText() const;
    // The selection so.
    QString SelectedLineText() const;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

} // namespace zorvek
