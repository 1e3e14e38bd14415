// The receive pane under load.
//
// BM_AppendStep: one display step (a few characters, now and then a line end) appended at
// the end of a pane that starts empty or already holds a million characters, with the
// pending events (layout, painting on the offscreen screen) handled after each step, as
// the running window does. The goal is a ratio close to 1 between the two.

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "settings/terminalsettings.h"
#include "ui/platform.h"
#include "ui/receivepane.h"
#include "ui/rxbuffer.h"

namespace {

using namespace zorvek;

// The desktop is never asked anything in these runs.
class SilentPlatform : public Platform {
public:
    MsgAnswer messageBox(QWidget*, const QString&, const QString&, MsgIcon, MsgButtons) override { return MsgAnswer::Ok; }
    std::optional<QString> inputBox(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool printDialog(QWidget*, QPrinter*) override { return false; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
    bool openUrl(const QUrl&) override { return false; }
    QString clipboardText() override { return {}; }
    void setClipboardText(const QString&) override {}
};

struct PaneWindow {
    SilentPlatform platform;
    TerminalSettings settings;
    ShiftState receiveShift = ShiftState::LTRS;
    QWidget window;
    QWidget* panel = new QWidget(&window);
    TRxBuffer* memo = new TRxBuffer(panel);
    TReceivePane* pane = nullptr;

    PaneWindow()
    {
        settings.Code = "ASCII";
        settings.ReceiveText = "Black";
        settings.EchoColor = "Red";
        (new QVBoxLayout(panel))->addWidget(memo);
        (new QVBoxLayout(&window))->addWidget(panel);
        window.resize(600, 460);
        pane = new TReceivePane(platform, settings, receiveShift, memo, panel, &window);
        window.show();
        QCoreApplication::processEvents();
    }
};

void BM_AppendStep(benchmark::State& state)
{
    const auto prefill = static_cast<std::size_t>(state.range(0));
    PaneWindow w;
    if (prefill > 0) {
        const std::string line = "CQ CQ DE W1AW W1AW K 599 73 QTH 42.5N/71.3W, RST 579? ZCZC 0815\n";
        std::string text;
        while (text.size() < prefill) text += line;
        text.resize(prefill);
        w.pane->ShowReceivedText(text);
        QCoreApplication::processEvents();
    }
    // About one millisecond of traffic at 57600 bit/s per step; a line end every ten steps.
    const std::string step = "RYRYRY", lastOfLine = "RYRYRY\n";
    std::int64_t n = 0;
    const bool paint = state.range(1) != 0;
    for (auto _ : state) {
        w.pane->ShowReceivedText(++n % 10 == 0 ? lastOfLine : step);
        if (paint) QCoreApplication::processEvents();
    }
    state.counters["paneChars"] = static_cast<double>(w.memo->document()->characterCount());
}
BENCHMARK(BM_AppendStep)->ArgNames({"prefill", "paint"})->ArgsProduct({{0, 1'000'000}, {0, 1}})->Iterations(20000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
