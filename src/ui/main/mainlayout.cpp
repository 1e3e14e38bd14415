// The main window's layout: the pane area with the callsign bar between the panes, the
// status bar, the status timer, and the handlers that keep the bar's row in place.
#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "transmit/panerules.h"
#include "ui/widgets/callsignsplitter.h"
#include "ui/widgets/framepanel.h"
#include "ui/main/mainform.h"
#include "ui/widgets/rxbuffer.h"

namespace zorvek {

namespace {

constexpr int kPaneMinWidth = 475;
constexpr int kPaneMinHeight = 50;
constexpr int kStatusBarHeight = 22;
constexpr int kStatusIntervalMs = 55;

TRxBuffer* MakePane(const char* memoName, TFramePanel* panel)
{
    panel->setMinimumSize(kPaneMinWidth, kPaneMinHeight);
    auto* memo = new TRxBuffer(panel);
    memo->setObjectName(QString::fromLatin1(memoName));
    memo->setFrameShape(QFrame::NoFrame);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    panel->SetContent(memo);
    return memo;
}

QFont BoldFont(const QWidget* w, int points)
{
    QFont f = w->font();
    f.setBold(true);
    if (points > 0) f.setPointSize(points);
    return f;
}

} // namespace

void TMainForm::BuildLayout()
{
    QFont formFont = font();
    formFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("DejaVu Sans")});
    formFont.setPointSize(8);
    setFont(formFont);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);

    Splitter2 = new TCallsignSplitter(QStringLiteral("Splitter2"), Panel1);
    Splitter2->setMinimumWidth(kPaneMinWidth);
    ReceivePanel = new TFramePanel(QStringLiteral("ReceivePanel"), palette().color(QPalette::Mid), Splitter2);
    ReceiveMemo = MakePane("ReceiveMemo", ReceivePanel);
    // The frame is red until the first status refresh shows the transmit state.
    TransmitPanel = new TFramePanel(QStringLiteral("TransmitPanel"), QColor(255, 0, 0), Splitter2);
    TransmitMemo = MakePane("TransmitMemo", TransmitPanel);
    Splitter2->addWidget(ReceivePanel);
    Splitter2->addWidget(TransmitPanel);
    // A resized window grows the receive pane; the transmit pane keeps its height.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    Splitter2->SetCanResize([this](int newSize) { return Splitter2CanResize(newSize); });
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] { Handle([this] { Splitter2Moved(); }); });
    layout->addWidget(Splitter2);
    setCentralWidget(Panel1);

    QWidget* bar = Splitter2->Bar();
    HisCallLabel = new QLabel(QStringLiteral("HISCALL:"), bar);
    HisCallLabel->setObjectName(QStringLiteral("HisCallLabel"));
    HisCallLabel->setFont(BoldFont(this, 9));
    HisCallLabel->adjustSize();
    HisCallEdit = new QLineEdit(bar);
    HisCallEdit->setObjectName(QStringLiteral("HisCallEdit"));
    HisCallEdit->setFixedSize(121, 24);
    HisDeMyButton = new QPushButton(QStringLiteral("HIS DE MY"), bar);
    HisDeMyButton->setObjectName(QStringLiteral("HisDeMyButton"));
    DeMyButton = new QPushButton(QStringLiteral("DE MY"), bar);
    DeMyButton->setObjectName(QStringLiteral("DeMyButton"));
    for (QPushButton* b : {HisDeMyButton, DeMyButton}) {
        b->setFixedSize(75, 25);
        b->setFont(BoldFont(this, 0));
        b->setFocusPolicy(Qt::NoFocus);
        // The callsign macros arrive with their own commands.
        b->setEnabled(false);
    }
    Splitter2Moved();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setFixedHeight(kStatusBarHeight);
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setTextFormat(Qt::PlainText);
        StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Placed by StatusBarResize, not by a layout, so their widths never hold the
        // window at a minimum size.
    }
    StatusPanels[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setStatusBar(StatusBar);
    StatusBar->installEventFilter(this);

    TrackMouse(ReceivePanel);
    TrackMouse(HisDeMyButton);
    TrackMouse(DeMyButton);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kStatusIntervalMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Handle([this] { Timer1Timer(); }); });
    Timer1->start();
}

bool TMainForm::Splitter2CanResize(int newSize) const
{
    return TransmitSizeAllowed(Panel1->height(), newSize, Splitter2->handleWidth());
}

void TMainForm::Splitter2Moved()
{
    // The row rides on the bar: offsets from the bar's top.
    HisCallLabel->move(10, 7);
    HisCallEdit->move(72, 4);
    HisDeMyButton->move(208, 2);
    DeMyButton->move(288, 2);
    for (QWidget* w : {static_cast<QWidget*>(HisCallLabel), static_cast<QWidget*>(HisCallEdit),
                       static_cast<QWidget*>(HisDeMyButton), static_cast<QWidget*>(DeMyButton)})
        w->update();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Handle([this] { Splitter2Moved(); });  // FormCanResize
}

int TMainForm::TransmitPanelHeight() const { return TransmitPanel->height(); }

void TMainForm::SetTransmitPanelHeight(int height)
{
    const int total = Splitter2->height() > 0 ? Splitter2->height() : this->height();
    Splitter2->setSizes({std::max(0, total - height - Splitter2->handleWidth()), height});
    TransmitPanel->resize(TransmitPanel->width(), height);
}

void TMainForm::TrackMouse(QWidget* widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == ReceivePanel)
            Handle([this] { ReceivePanelMouseMove(); });
        else if (watched == HisDeMyButton)
            Handle([this] { HisDeMyButtonMouseMove(); });
        else if (watched == DeMyButton)
            Handle([this] { DeMyButtonMouseMove(); });
        else if (auto* w = qobject_cast<QWidget*>(watched); w && (w == MainToolBar || MainToolBar->isAncestorOf(w)))
            Handle([this] { TransmitMemoMouseMove(); });
    } else if (event->type() == QEvent::Resize && watched == StatusBar) {
        Handle([this] { StatusBarResize(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::Bind(QAction* action, std::function<void()> handler)
{
    connect(action, &QAction::triggered, this, [this, action, handler = std::move(handler)] {
        // A check mark shows a setting: only the handler that applies it may move it, so
        // the click's own toggle is taken back (a handler that fails leaves it as it was).
        if (action->isCheckable()) action->setChecked(!action->isChecked());
        Handle(handler);
    });
}

void TMainForm::Bind(QAction* action, void (TMainForm::*handler)())
{
    Bind(action, [this, handler] { (this->*handler)(); });
}

void TMainForm::Bind(QAbstractButton* button, void (TMainForm::*handler)())
{
    connect(button, &QAbstractButton::clicked, this, [this, handler] { Handle([this, handler] { (this->*handler)(); }); });
}

} // namespace zorvek
