#pragma once
// The Here-Is bar: a small frameless tool window that stays on top, with ten buttons that
// insert the Here-Is entries, a navy title strip to drag it by, an "X" to hide it and a
// sizing frame whose resize snaps to one of three layouts. The entries, the settings and
// the keyboard focus belong to the main window, which the bar reaches only through
// HereIsHost; it never keeps the focus itself.

#include <QPoint>
#include <QWidget>

#include <array>
#include <string>

class QMenu;
class QAction;
class QPushButton;
class QTimer;

namespace zorvek {

class Platform;

// What the bar asks of the main window.
class HereIsHost {
public:
    virtual ~HereIsHost() = default;
    virtual void InsertHereIs(const std::string& section) = 0;
    virtual std::string GetHereIsCaption(const std::string& section) = 0;
    virtual bool SetHereIsCaption(const std::string& section, const std::string& caption) = 0;
    virtual void EditHereIsFile(const std::string& section) = 0;
    virtual std::string GetToolbarDimension() const = 0;
    virtual bool SetToolbarDimension(const std::string& dimension) = 0;
    // The bar's place as read at start-up.
    virtual QPoint HereIsStartPlace() const = 0;
    // The "HereISToolbar" setting.
    virtual std::string HereIsBarSetting() const = 0;
    // The bar became hidden: the menu's check mark goes and the setting reads "OFF".
    virtual void HereIsBarHidden() = 0;
    // Typing goes on in the main window.
    virtual void FocusMainWindow() = 0;
};

class THereIsToolBar : public QWidget {
    Q_OBJECT
public:
    // The width of the sizing frame around the client area.
    static constexpr int kFrameWidth = 4;
    static constexpr int kTimerInterval = 10;

    // parent: the main window, which it stays above. Created hidden; the start-up timer
    // shows it when the setting reads "ON".
    THereIsToolBar(Platform& platform, HereIsHost& host, QWidget* parent);

    void LoadCaptions();
    // Places the controls for the named layout; any other name moves nothing.
    void ApplyDimension(const std::string& dimension);
    const std::string& Dimension() const { return Dimension_; }
    const std::string& PopupSection() const { return PopupSection_; }
    QSize ClientSize() const;
    QMenu* PopupMenu() const { return PopupMenu1_; }

    // Handlers, also run by the tests.
    void SpeedButtonMouseDown(int entry, Qt::MouseButton button, QPoint atInButton);
    void Panel1MouseDown(Qt::MouseButton button);
    void CloseButtonClick();
    void Timer1Timer();
    void Edit1Click();
    void EditCaption1Click();
    void FormResize();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormHide();
    void SetClientSize(int width, int height);
    Qt::Edges FrameEdgesAt(QPoint pos) const;

    Platform& platform_;
    HereIsHost& host_;
    std::string Dimension_ = "5X2";
    std::string PopupSection_;

    QWidget* client_ = nullptr;
    std::array<QPushButton*, 10> speedButtons_{};
    QWidget* Panel1_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QTimer* Timer1_ = nullptr;
    QMenu* PopupMenu1_ = nullptr;
    QAction* Edit1_ = nullptr;
    QAction* EditCaption1_ = nullptr;

    // Moving or resizing by hand where the window system does not do it.
    enum class Drag { None, Move, Resize };
    Drag drag_ = Drag::None;
    Qt::Edges dragEdges_;
    QPoint pressAt_;  // screen point of the last press on the title strip
    QPoint dragStart_;
    QRect dragGeometry_;
};

} // namespace zorvek
