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
    PlatformType platform;
    TerminalSettings settings;
    ShiftState receiveShift = ShiftState::LTRS;
    QWidget window;
    QFrame* panel = new QFrame(&window);
    TPaneEdit* memo = new TPaneEdit(panel);
    TPaneEdit* transmit = new TPaneEdit(&window);
    QLineEdit* hisCall = new QLineEdit(&window);
    TReceivePane* pane = nullptr;
    std::string line;  // what the reader's buffer holds

    BasicReceivePaneRig()
    {
        settings.Code = "ASCII";
        settings.ReceiveText = "Black";
        settings.EchoColor = "Red";
        settings.PrintShift = "OFF";
        settings.USOS = "OFF";
        auto* panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(1, 1, 1, 1);
        panelLayout->addWidget(memo);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        layout->addWidget(transmit);
        layout->addWidget(hisCall);
        window.resize(500, 400);
        pane = new TReceivePane(platform, settings, receiveShift, memo, panel, &window);
        pane->SetHisCallEdit(hisCall);
        pane->AddReleaseControl(transmit);
        pane->SetReceiveSource([this] { return std::exchange(line, {}); });
        window.show();
    }

    // Bytes arrive from the line and the reader announces them.
    void Receive(const std::string& bytes)
    {
        line += bytes;
        pane->HandleDataReceived();
    }
};

using ReceivePaneRig = BasicReceivePaneRig<>;

} // namespace zorvek::testkit
