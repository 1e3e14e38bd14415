#pragma once
// A receive pane on real widgets (offscreen) outside the main window: its panel, the
// transmit pane beside it, the callsign field, and a reader buffer the test fills.

#include <QFrame>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <string>
#include <utility>

#include "settings/terminalsettings.h"
#include "support/fakeplatform.h"
#include "ui/receive/receivepane.h"
#include "ui/widgets/paneedit.h"

namespace zorvek::testkit {

template <class PlatformType = FakePlatform>
struct BasicReceivePaneRig {
    PlatformType platform_;
    TerminalSettings settings_;
    ShiftState receiveShift_ = ShiftState::LTRS;
    QWidget window_;
    QFrame* panel_ = new QFrame(&window_);
    TPaneEdit* memo_ = new TPaneEdit(panel_);
    TPaneEdit* transmit_ = new TPaneEdit(&window_);
    QLineEdit* hisCall_ = new QLineEdit(&window_);
    TReceivePane* pane_ = nullptr;
    std::string line_;  // what the reader's buffer holds

    BasicReceivePaneRig()
    {
        settings_.Code = "ASCII";
        settings_.ReceiveText = "Black";
        settings_.EchoColor = "Red";
        settings_.PrintShift = "OFF";
        settings_.USOS = "OFF";
        auto* panelLayout = new QVBoxLayout(panel_);
        panelLayout->setContentsMargins(1, 1, 1, 1);
        panelLayout->addWidget(memo_);
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(panel_);
        layout->addWidget(transmit_);
        layout->addWidget(hisCall_);
        window_.resize(500, 400);
        pane_ = new TReceivePane(platform_, settings_, receiveShift_, memo_, panel_, &window_);
        pane_->SetHisCallEdit(hisCall_);
        pane_->AddReleaseControl(transmit_);
        pane_->SetReceiveSource([this] { return std::exchange(line_, {}); });
        window_.show();
    }

    // Bytes arrive from the line and the reader announces them.
    void Receive(const std::string& bytes)
    {
        line_ += bytes;
        pane_->HandleDataReceived();
    }
};

using ReceivePaneRig = BasicReceivePaneRig<>;

} // namespace zorvek::testkit
