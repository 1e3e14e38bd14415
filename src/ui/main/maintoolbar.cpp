// The tool bar of mode buttons: TX group, line group (code, rate with its arrows),
// USOS and SYNC, with sunken dividers between the groups.
#include <QFrame>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>

#include "settings/moderules.h"
#include "ui/main/mainform.h"
#include "ui/widgets/speedbutton.h"
#include "ui/widgets/updown.h"

namespace zorvek {

namespace {

// A fixed-width spacer, needed because the bar's own layout spacing is set to 0. The height of 1
// keeps it from influencing the height of the bar.
QWidget* Gap(int width, QWidget* parent)
{
    auto* gap = new QWidget(parent);
    gap->setFixedSize(width, 1);
    return gap;
}

// A sunken line of width 1 is drawn as a dark and a light stroke side by side, hence the fixed
// width of 2.
QWidget* Divider(const char* name, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    line->setLineWidth(1);
    line->setFixedSize(2, 50);
    return line;
}

// Turns a bare name into a resource path: "code" becomes ":/icons/code.svg".
QIcon Picture(const char* name) { return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))); }

} // namespace

// Creates the widgets, lays them out, then connects them; mouse tracking comes last so that it
// finds every child of the bar.
void TMainForm::BuildToolBar()
{
    MainToolBar = new QToolBar(QStringLiteral("MainToolBar"), this);
    MainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    MainToolBar->setMovable(false);
    MainToolBar->setFloatable(false);
    // Hides the bar's entry in the main window's own popup menu, and the next line stops a right
    // click on the bar from opening one.
    MainToolBar->toggleViewAction()->setVisible(false);
    MainToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // With no spacing, the gaps alone set the distances: two groups stand 7 + 2 + 7 = 16 pixels
    // apart, divider included.
    MainToolBar->layout()->setSpacing(0);
    MainToolBar->layout()->setContentsMargins(1, 1, 1, 1);
    addToolBar(Qt::TopToolBarArea, MainToolBar);

    using Place = TSpeedButton::CaptionPlace;
    auto button = [this](const char* name, const char* caption, Place place, bool latching, const char* picture) {
        auto* b = new TSpeedButton(QString::fromLatin1(name), QString::fromLatin1(caption), place, latching, MainToolBar);
        b->setIcon(Picture(picture));
        return b;
    };
    // Both pictures are kept as members so that the CONT button can switch between them without
    // loading them again.
    ContImage1 = Picture("cont-idle");
    ContImage2 = Picture("cont-keyed");
    TXDisableSpeedButton = button("TXDisableSpeedButton", "TX DIS", Place::Below, true, "tx-enable");
    TXCONTSpeedButton = button("TXCONTSpeedButton", "CONT", Place::Below, true, "cont-idle");
    TXCONTSpeedButton->setIcon(ContImage1);
    TXModeSpeedButton = button("TXModeSpeedButton", "CHAR", Place::Below, false, "tx-mode");
    Panel8 = Divider("Panel8", MainToolBar);
    CodeSpeedButton = button("CodeSpeedButton", "Baudot", Place::Above, true, "code");
    RateSpeedButton = button("RateSpeedButton", "30", Place::Above, false, "rate");
    // The two limits lie one step outside the valid rate indexes, 0 to kRateCount - 1.
    RateUpDown = new TUpDown(QStringLiteral("RateUpDown"), -1, kRateCount, MainToolBar);
    Panel9 = Divider("Panel9", MainToolBar);
    USOSSpeedButton = button("USOSSpeedButton", "OFF", Place::Above, true, "usos");
    SyncSpeedButton = button("SyncSpeedButton", "OFF", Place::Above, true, "sync");

    // The list order is the order from left to right.
    const std::initializer_list<QWidget*> row = {
        Gap(5, MainToolBar), TXDisableSpeedButton, Gap(5, MainToolBar), TXCONTSpeedButton,
        Gap(5, MainToolBar), TXModeSpeedButton, Gap(7, MainToolBar), Panel8, Gap(7, MainToolBar),
        CodeSpeedButton, Gap(5, MainToolBar), RateSpeedButton, RateUpDown, Gap(7, MainToolBar),
        Panel9, Gap(7, MainToolBar), USOSSpeedButton, Gap(5, MainToolBar), SyncSpeedButton};
    for (QWidget* w : row) MainToolBar->addWidget(w);

    Bind(TXDisableSpeedButton, &TMainForm::TXDisableSpeedButtonClick);
    Bind(TXCONTSpeedButton, &TMainForm::TXCONTSpeedButtonClick);
    Bind(TXModeSpeedButton, &TMainForm::TXModeSpeedButtonClick);
    Bind(CodeSpeedButton, &TMainForm::CodeSpeedButtonClick);
    Bind(RateSpeedButton, &TMainForm::RateSpeedButtonClick);
    // The arrows are not a TSpeedButton, so their signal is connected by hand and passed through
    // Handle.
    connect(RateUpDown, &TUpDown::Clicked, this, [this] { Handle([this] { RateUpDownClick(); }); });
    Bind(USOSSpeedButton, &TMainForm::USOSSpeedButtonClick);
    Bind(SyncSpeedButton, &TMainForm::SyncSpeedButtonClick);

    // Moving over the bar releases the receive pane's lock.
    TrackMouse(MainToolBar);
    // Mouse moves over a child go to that child and not to the bar, so buttons, gaps and dividers
    // each need tracking too.
    for (QWidget* w : MainToolBar->findChildren<QWidget*>()) TrackMouse(w);
}

} // namespace zorvek
