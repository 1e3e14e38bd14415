// The main window's layout: the pane area with the callsign bar between the panes, and
// the handlers that keep the bar's row in place.
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "operator/panerules.h"
#include "ui/main/mainform.h"
#include "ui/receive/receivepane.h"
#include "options/audiooptions.h"
#include "ui/main/mainmenu.h"
#include "ui/support/errorbox.h"
#include "ui/tuning/signalbrowserpane.h"
#include "ui/tuning/tuningdisplay.h"
#include "ui/tuning/xyscope.h"
#include "ui/widgets/callsignsplitter.h"
#include "ui/widgets/framepanel.h"
#include "ui/widgets/paneedit.h"

namespace zorvek {

namespace {

constexpr int kPaneMinWidth = 475;
constexpr int kPaneMinHeight = 50;

TPaneEdit* MakePane(const char* memoName, TFramePanel* panel)
{
    panel->setMinimumSize(kPaneMinWidth, kPaneMinHeight);
    auto* memo = new TPaneEdit(panel);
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

    PaneSplitter = new TCallsignSplitter(QStringLiteral("Splitter2"), Panel1);
    PaneSplitter->setMinimumWidth(kPaneMinWidth);
    ReceivePanel = new TFramePanel(QStringLiteral("ReceivePanel"), palette().color(QPalette::Mid), PaneSplitter);
    ReceiveMemo = MakePane("ReceiveMemo", ReceivePanel);
    ReceiveMemo->setAccessibleName(QStringLiteral("Receive pane"));
    // The frame is red until the first status refresh shows the transmit state.
    TransmitPanel = new TFramePanel(QStringLiteral("TransmitPanel"), QColor(255, 0, 0), PaneSplitter);
    TransmitMemo = MakePane("TransmitMemo", TransmitPanel);
    TransmitMemo->setAccessibleName(QStringLiteral("Transmit pane"));
    PaneSplitter->addWidget(ReceivePanel);
    PaneSplitter->addWidget(TransmitPanel);
    // A resized window grows the receive pane; the transmit pane keeps its height.
    PaneSplitter->setStretchFactor(0, 1);
    PaneSplitter->setStretchFactor(1, 0);
    PaneSplitter->SetCanResize([this](int newSize) { return PaneSplitterCanResize(newSize); });
    connect(PaneSplitter, &QSplitter::splitterMoved, this,
            [this] { Guarded(platform_, this, [this] { PaneSplitterMoved(); }); });
    layout->addWidget(PaneSplitter);
    // Below the panes, so neither pane nor the callsign row moves when it comes and goes.
    // The waterfall and the XY scope to its right share a row; each comes and goes by
    // itself, the row with them.
    TuningRow_ = new QWidget(Panel1);
    TuningRow_->setObjectName(QStringLiteral("TuningRow"));
    auto* row = new QHBoxLayout(TuningRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    TuningDisplay_ = new TTuningDisplay(TuningRow_);
    TuningDisplay_->hide();
    XYScope_ = new TXYScope(TuningRow_);
    XYScope_->hide();
    row->addWidget(TuningDisplay_, 1);
    row->addWidget(XYScope_, 0, Qt::AlignRight);
    TuningRow_->hide();
    layout->addWidget(TuningRow_);
    SignalBrowser_ = new TSignalBrowserPane(Panel1);
    SignalBrowser_->hide();
    layout->addWidget(SignalBrowser_);
    setCentralWidget(Panel1);

    QWidget* bar = PaneSplitter->Bar();
    HisCallLabel = new QLabel(QStringLiteral("HISCALL:"), bar);
    HisCallLabel->setObjectName(QStringLiteral("HisCallLabel"));
    HisCallLabel->setFont(BoldFont(this, 9));
    HisCallLabel->adjustSize();
    HisCallEdit = new QLineEdit(bar);
    HisCallEdit->setObjectName(QStringLiteral("HisCallEdit"));
    HisCallEdit->setAccessibleName(QStringLiteral("HISCALL"));
    HisCallEdit->setFixedSize(121, 24);
    HisDeMyButton = new QPushButton(QStringLiteral("HIS DE MY"), bar);
    HisDeMyButton->setObjectName(QStringLiteral("HisDeMyButton"));
    DeMyButton = new QPushButton(QStringLiteral("DE MY"), bar);
    DeMyButton->setObjectName(QStringLiteral("DeMyButton"));
    for (QPushButton* b : {HisDeMyButton, DeMyButton}) {
        b->setFixedSize(75, 25);
        b->setFont(BoldFont(this, 0));
        // Tab reaches them (they have no key of their own); a click leaves the keyboard where
        // it was, and the button gives it to the transmit pane anyway.
        b->setFocusPolicy(Qt::TabFocus);
    }
    // The keyboard reaches the tuning display with Tab from the callsign row.
    setTabOrder(DeMyButton, TuningDisplay_);
    PaneSplitterMoved();
}

bool TMainForm::PaneSplitterCanResize(int newSize) const
{
    return TransmitSizeAllowed(PaneSplitter->height(), newSize, PaneSplitter->handleWidth());
}

void TMainForm::PaneSplitterMoved()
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
    Guarded(platform_, this, [this] { PaneSplitterMoved(); });  // FormCanResize
}

void TMainForm::TuningMenuClick()
{
    settings_.TuningDisplay = TuningDisplay_->isHidden() ? "ON" : "OFF";
    ShowTuningDisplay();
}

void TMainForm::ShowTuningDisplay()
{
    const bool shown = TuningDisplayShown(settings_);
    TuningDisplay_->setVisible(shown);
    menu_->CheckTuningDisplay(shown);
    XYScope_->setVisible(settings_.XYScope);
    menu_->CheckXYScope(settings_.XYScope);
    TuningRow_->setVisible(shown || settings_.XYScope);
}

void TMainForm::XYScopeMenuClick()
{
    settings_.XYScope = !settings_.XYScope;
    ShowTuningDisplay();
}

void TMainForm::SignalBrowserMenuClick()
{
    settings_.SignalBrowser = SignalBrowser_->isHidden() ? "ON" : "OFF";
    ShowSignalBrowser();
}

void TMainForm::ShowSignalBrowser()
{
    const bool shown = settings_.SignalBrowser == "ON";
    SignalBrowser_->setVisible(shown);
    menu_->CheckSignalBrowser(shown);
}

int TMainForm::TransmitPanelHeight() const { return TransmitPanel->height(); }

void TMainForm::SetTransmitPanelHeight(int height)
{
    const int total = PaneSplitter->height() > 0 ? PaneSplitter->height() : this->height();
    PaneSplitter->setSizes({std::max(0, total - height - PaneSplitter->handleWidth()), height});
    TransmitPanel->resize(TransmitPanel->width(), height);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The callsign buttons release the receive lock (HisDeMyButtonMouseMove, DeMyButtonMouseMove).
    if (event->type() == QEvent::MouseMove && (watched == HisDeMyButton || watched == DeMyButton))
        Guarded(platform_, this, [this] { receivePane_->ReleaseReceiveLock(); });
    return QMainWindow::eventFilter(watched, event);
}

} // namespace zorvek
