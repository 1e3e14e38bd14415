#pragma once

#include <QPlainTextEdit>

namespace zorvek {

// The class of both panes: a plain-text editor with per-character colours. Fast appends
// at the end and printing come from QPlainTextEdit.
class TRxBuffer : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
};

} // namespace zorvek
