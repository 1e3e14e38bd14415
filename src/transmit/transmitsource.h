#pragma once
// The transmit pane as the I/O cycle sees it: a queue whose first line is being sent.
// Positions count characters of the first line from 0. How a taken character is shown
// (its highlight colour, the caret) is the pane's own business.

#include <string>

namespace zorvek {

class TransmitSource {
public:
    virtual ~TransmitSource() = default;

    // The pane holds no text at all.
    virtual bool IsEmpty() const = 0;
    // The first line, without its line break.
    virtual std::string FirstLine() const = 0;
    // A line break follows the first line (a later line exists, however short).
    virtual bool PaneHasCompleteLine() const = 0;
    // The character at `position` of the first line has been taken: show it as sent.
    virtual void MarkTaken(int position) = 0;
    // Deletes the first line with its line break, keeping the caret and selection.
    virtual void RemoveSentLine() = 0;
};

} // namespace zorvek
