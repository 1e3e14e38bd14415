#pragma once
// The splitter between the receive and the transmit pane. Its bar is 32 pixels high and
// carries the callsign row; a drag asks first whether the transmit pane may take the
// new height, and a refused step leaves both panes as they are.

#include <QSplitter>
#include <QSplitterHandle>

#include <functional>

namespace zorvek {

class TCallsignSplitter : public QSplitter {
    Q_OBJECT
public:
    // Asked with the transmit pane's height a drag would give; false refuses the step.
    using CanResize = std::function<bool(int newSize)>;

    TCallsignSplitter(const QString& objectName, QWidget* parent);

    void SetCanResize(CanResize canResize) { canResize_ = std::move(canResize); }
    bool AllowResize(int newSize) const { return !canResize_ || canResize_(newSize); }
    // The bar between the panes (valid once both panes are added).
    QSplitterHandle* Bar() const { return handle(1); }

protected:
    QSplitterHandle* createHandle() override;

private:
    CanResize canResize_;
};

// The draggable bar: moves the splitter only where the owner allows it.
class TCallsignBar : public QSplitterHandle {
    Q_OBJECT
public:
    explicit TCallsignBar(TCallsignSplitter* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TCallsignSplitter* owner_;
    bool dragging_ = false;
    int grabOffset_ = 0;
};

} // namespace zorvek
