/*
 * Declares a window whose buttons light up under the pointer. Child widgets registered through
 * onMouseMove() send their pointer moves to eventFilter(), which looks the widget up in
 * moveHandlers_ and calls the member function stored there. That function either lights one button
 * or returns all three to their normal colour.
 */
#pragma once
// The install menu: one borderless window with the install, manual and exit buttons.
#include <QHash>
#include <QWidget>

class QLabel;

namespace zorvek {

class Panel;
class SetupPlatform;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(SetupPlatform& platform, QWidget* parent = nullptr);

    void ZORVEKWinInstallClick();
    void ZORVEKWinManualClick();
    void ExitClick();

    void ZORVEKWinInstallMouseMove();
    void ZORVEKWinManualMouseMove();
    void ExitMouseMove();
    void Panel13MouseMove();

    Panel* ZORVEKWinInstall = nullptr;
    Panel* ZORVEKWinManual = nullptr;
    Panel* Exit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Handler = void (TForm1::*)();

    void CreateParams();
    void buildPage();
    Panel* addBox(QWidget* page, const QRect& geometry, bool tracked);
    Panel* addButton(QWidget* box, const QRect& frame, const QString& caption, Handler click, Handler mouseMove);
    QLabel* addText(QWidget* box, const QString& text, int pixels, int x, int y, bool tracked);
    void onMouseMove(QWidget* widget, Handler handler);
    void highlight(Panel* button);

    // Held by reference, so the platform must outlive the window; main declares it first.
    SetupPlatform& platform_;
    QHash<QObject*, Handler> moveHandlers_;
};

} // namespace zorvek
