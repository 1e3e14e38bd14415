#pragma once

#include <QBasicTimer>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <chrono>

class QMimeData;

namespace zorvek {

// The class of both panes: a plain-text editor with per-character colours. Fast appends
// at the end and printing come from QPlainTextEdit.
//
// A very long line is held in several blocks (see receive/panelines.h): each block after
// the first is marked as continuing the line, and the text read back from the pane has no
// line break before it.
//
// The caret rests as GNOME's does (cursor-blink-timeout): after 10 s without a key or a
// click in the focused pane it stops blinking and stays shown, and blinks again at the next
// key, click or focus change. An idle window then wakes for nothing but its clock.
class TPaneEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
    ~TPaneEdit() override;

    static constexpr std::chrono::milliseconds kCaretRestAfter{10'000};
    void SetCaretRestAfter(std::chrono::milliseconds after) { caretRestAfter_ = after; }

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
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    friend class TPaneInputWatch;
    void WakeCaret(bool restAgain);

    std::chrono::milliseconds caretRestAfter_ = kCaretRestAfter;
    QBasicTimer caretRest_;
    bool caretResting_ = false;
    QObject* inputWatch_ = nullptr;
};

} // namespace zorvek
