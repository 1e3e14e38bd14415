#pragma once
// The Here-Is bar: a small tool window beside the main window. It is given its place
// and hands its commands back as signals; it never reaches into the main window.

#include <QPoint>
#include <QWidget>

namespace zorvek {

class THereIsToolBar : public QWidget {
    Q_OBJECT
public:
    // parent: the main window, which it stays above; place: where it was left (screen).
    THereIsToolBar(QWidget* parent, QPoint place);
};

} // namespace zorvek
