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

    Panel1_ = new QWidget(this);
    Panel1_->setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QVBoxLayout(Panel1_);
    layout->setContentsMargins(0, 0, 0, 0);

    paneSplitter_ = new TCallsignSplitter(QStringLiteral("Splitter2"), Panel1_);
    paneSplitter_->setMinimumWidth(kPaneMinWidth);
    ReceivePanel_ = new TFramePanel(QStringLiteral("ReceivePanel"), palette().color(QPalette::Mid), paneSplitter_);
    ReceiveMemo_ = MakePane("ReceiveMemo", ReceivePanel_);
    ReceiveMemo_->setAccessibleName(QStringLiteral("Receive pane"));
    // The frame is red until the first status refresh shows the transmit state.
    TransmitPanel_ = new TFramePanel(QStringLiteral("TransmitPanel"), QColor(255, 0, 0), paneSplitter_);
    TransmitMemo_ = MakePane("TransmitMemo", TransmitPanel_);
    TransmitMemo_->setAccessibleName(QStringLiteral("Transmit pane"));
    paneSplitter_->addWidget(ReceivePanel_);
    paneSplitter_->addWidget(TransmitPanel_);
    // A resized window grows the receive pane; the transmit pane keeps its height.
    paneSplitter_->setStretchFactor(0, 1);
    paneSplitter_->setStretchFactor(1, 0);
    paneSplitter_->SetCanResize([this](int newSize) { return PaneSplitterCanResize(newSize); });
    connect(paneSplitter_, &QSplitter::splitterMoved, this,
            [this] { Guarded(platform_, this, [this] { PaneSplitterMoved(); }); });
    layout->addWidget(paneSplitter_);
    // Below the panes, so neither pane nor the callsign row moves when it comes and goes.
    // The waterfall and the XY scope to its right share a row; each comes and goes by
    // itself, the row with them.
    tuningRow_ = new QWidget(Panel1_);
    tuningRow_->setObjectName(QStringLiteral("TuningRow"));
    auto* row = new QHBoxLayout(tuningRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    tuningDisplay_ = new TTuningDisplay(tuningRow_);
    tuningDisplay_->hide();
    xyScope_ = new TXYScope(tuningRow_);
    xyScope_->hide();
    row->addWidget(tuningDisplay_, 1);
    row->addWidget(xyScope_, 0, Qt::AlignRight);
    tuningRow_->hide();
    layout->addWidget(tuningRow_);
    signalBrowser_ = new TSignalBrowserPane(Panel1_);
    signalBrowser_->hide();
    layout->addWidget(signalBrowser_);
    setCentralWidget(Panel1_);

    QWidget* bar = paneSplitter_->Bar();
    HisCallLabel_ = new QLabel(QStringLiteral("HISCALL:"), bar);
    HisCallLabel_->setObjectName(QStringLiteral("HisCallLabel"));
    HisCallLabel_->setFont(BoldFont(this, 9));
    HisCallLabel_->adjustSize();
    HisCallEdit_ = new QLineEdit(bar);
    HisCallEdit_->setObjectName(QStringLiteral("HisCallEdit"));
    HisCallEdit_->setAccessibleName(QStringLiteral("HISCALL"));
    HisCallEdit_->setFixedSize(121, 24);
    HisDeMyButton_ = new QPushButton(QStringLiteral("HIS DE MY"), bar);
    HisDeMyButton_->setObjectName(QStringLiteral("HisDeMyButton"));
    DeMyButton_ = new QPushButton(QStringLiteral("DE MY"), bar);
    DeMyButton_->setObjectName(QStringLiteral("DeMyButton"));
    for (QPushButton* b : {HisDeMyButton_, DeMyButton_}) {
        b->setFixedSize(75, 25);
        b->setFont(BoldFont(this, 0));
        // Tab reaches them (they have no key of their own); a click leaves the keyboard where
        // it was, and the button gives it to the transmit pane anyway.
        b->setFocusPolicy(Qt::TabFocus);
    }
    // The keyboard reaches the tuning display with Tab from the callsign row.
    setTabOrder(DeMyButton_, tuningDisplay_);
    PaneSplitterMoved();
}

bool TMainForm::PaneSplitterCanResize(int newSize) const
{
    return TransmitSizeAllowed(paneSplitter_->height(), newSize, paneSplitter_->handleWidth());
}

void TMainForm::PaneSplitterMoved()
{
    // The row rides on the bar: offsets from the bar's top.
    HisCallLabel_->move(10, 7);
    HisCallEdit_->move(72, 4);
    HisDeMyButton_->move(208, 2);
    DeMyButton_->move(288, 2);
    for (QWidget* w : {static_cast<QWidget*>(HisCallLabel_), static_cast<QWidget*>(HisCallEdit_),
                       static_cast<QWidget*>(HisDeMyButton_), static_cast<QWidget*>(DeMyButton_)})
        w->update();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Guarded(platform_, this, [this] { PaneSplitterMoved(); });  // FormCanResize
}

void TMainForm::TuningMenuClick()
{
    settings_.TuningDisplay = tuningDisplay_->isHidden() ? "ON" : "OFF";
    ShowTuningDisplay();
}

void TMainForm::ShowTuningDisplay()
{
    const bool shown = TuningDisplayShown(settings_);
    tuningDisplay_->setVisible(shown);
    menu_->CheckTuningDisplay(shown);
    xyScope_->setVisible(settings_.XYScope);
    menu_->CheckXYScope(settings_.XYScope);
    tuningRow_->setVisible(shown || settings_.XYScope);
}

void TMainForm::XYScopeMenuClick()
{
    settings_.XYScope = !settings_.XYScope;
    ShowTuningDisplay();
}

void TMainForm::SignalBrowserMenuClick()
{
    settings_.SignalBrowser = signalBrowser_->isHidden() ? "ON" : "OFF";
    ShowSignalBrowser();
}

void TMainForm::ShowSignalBrowser()
{
    const bool shown = settings_.SignalBrowser == "ON";
    signalBrowser_->setVisible(shown);
    menu_->CheckSignalBrowser(shown);
}

int TMainForm::TransmitPanelHeight() const { return TransmitPanel_->height(); }

void TMainForm::SetTransmitPanelHeight(int height)
{
    const int total = paneSplitter_->height() > 0 ? paneSplitter_->height() : this->height();
    paneSplitter_->setSizes({std::max(0, total - height - paneSplitter_->handleWidth()), height});
    TransmitPanel_->resize(TransmitPanel_->width(), height);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The callsign buttons release the receive lock (HisDeMyButtonMouseMove, DeMyButtonMouseMove).
    if (event->type() == QEvent::MouseMove && (watched == HisDeMyButton_ || watched == DeMyButton_))
        Guarded(platform_, this, [this] { receivePane_->ReleaseReceiveLock(); });
    return QMainWindow::eventFilter(watched, event);
}

} // namespace zorvek
