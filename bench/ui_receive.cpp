// The receive pane under load.
//
// BM_AppendStep: one display step (a few characters, now and then a line end) appended at
// the end of a pane that starts empty or already holds a million characters, with the
// pending events (layout, painting on the offscreen screen) handled after each step, as
// the running window does. The goal is a ratio close to 1 between the two.
//
// BM_AppendToEndlessLine: steps of 64 characters that never end a line (a station ending
// its lines with CR alone), appended to a pane whose last line already holds 0 or 20,000
// characters, painted after each step; beside it (lineFeed:1) the same steps each ending
// its line. The goal is a ratio close to 1 among all four.
//
// BM_Stream57600: the far station sends ASCII text at the pace of 57600 bit/s (5760
// characters a second) into a pseudo-terminal for ZORVEK_STREAM_SECONDS (60 by default);
// the running main window has it open as COM1 and shows it in its receive pane while the
// main thread runs its event loop. Counters: characters lost (must be 0), characters
// shown that were never sent, the main thread's share of one CPU.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>


#include "support/fakeplatform.h"
#include "support/receivepanerig.h"
#include "ui/main/mainform.h"
#include "ui/main/portlink.h"
#include "ui/widgets/rxbuffer.h"

namespace {

using namespace zorvek;

// The receive pane outside the main window, on the tests' rig (nothing is ever asked).
struct PaneWindow : testkit::ReceivePaneRig {
    PaneWindow()
    {
        window.resize(600, 460);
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

void BM_AppendToEndlessLine(benchmark::State& state)
{
    PaneWindow w;
    const auto prefill = static_cast<std::size_t>(state.range(0));
    if (prefill > 0) {
        std::string text;
        while (text.size() < prefill) text += "RY CQ DE W1AW ";
        text.resize(prefill);
        w.pane->ShowReceivedText(text);
        QCoreApplication::processEvents();
    }
    std::string step(64, 'R');
    if (state.range(1) != 0) step.back() = '\n';
    for (auto _ : state) {
        w.pane->ShowReceivedText(step);
        QCoreApplication::processEvents();
    }
    state.counters["paneChars"] = static_cast<double>(w.memo->document()->characterCount());
}
BENCHMARK(BM_AppendToEndlessLine)
    ->ArgNames({"prefill", "lineFeed"})
    ->ArgsProduct({{0, 20'000}, {0, 1}})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Numbered lines, so a lost or doubled character shows in the comparison.
std::string StreamText(std::size_t size)
{
    std::string text;
    for (int n = 0; text.size() < size; ++n) {
        char line[80];
        std::snprintf(line, sizeof line, "%06d CQ CQ DE W1AW W1AW K 599 73 QTH 42.5N/71.3W RST 579\r\n", n);
        text += line;
    }
    text.resize(size);
    return text;
}

void BM_Stream57600(benchmark::State& state)
{
    const char* seconds = std::getenv("ZORVEK_STREAM_SECONDS");
    const double duration = seconds ? std::atof(seconds) : 60.0;
    constexpr double kCharsPerSecond = 5760.0;

    for (auto _ : state) {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            state.SkipWithError("no pseudo-terminals here");
            return;
        }
        // The running window, on COM1 = the pseudo-terminal, ASCII at 57600 bit/s.
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("zorvek.ini"));
        {
            QFile f(ini);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=ASCII\r\nRate=57600\r\n"
                               "ASCIIDataBits=8\r\n[Ports]\r\nCOM1=") +
                    ::ptsname(master) + "\r\n");
        }
        testkit::FakePlatform platform;
        auto form = std::make_unique<TMainForm>(platform, ini);
        form->RunFormCreate();
        form->show();
        QCoreApplication::processEvents();
        if (!form->PortLink().Port().IsOpen()) {
            state.SkipWithError("the window did not open the pseudo-terminal");
            return;
        }

        const std::string text = StreamText(static_cast<std::size_t>(duration * kCharsPerSecond));
        std::atomic<bool> farEndDone{false};
        std::thread farEnd([&] {
            // Characters go out as the line would carry them: what is due every millisecond.
            const auto start = std::chrono::steady_clock::now();
            std::size_t sent = 0;
            while (sent < text.size()) {
                const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                const auto due = std::min(text.size(), static_cast<std::size_t>(elapsed * kCharsPerSecond));
                if (due > sent) {
                    const ssize_t n = ::write(master, text.data() + sent, due - sent);
                    if (n > 0) sent += static_cast<std::size_t>(n);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            farEndDone = true;
        });

        std::string expected;
        for (char c : text)
            if (c != '\r') expected += c;
        const double cpuBefore = ThreadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        {
            // The window's own event loop, as in the running program.
            QEventLoop loop;
            QTimer check;
            QObject::connect(&check, &QTimer::timeout, &loop, [&] {
                if (farEndDone) loop.quit();
            });
            check.start(100);
            loop.exec();
        }
        const double busySeconds = static_cast<double>(wall.elapsed()) / 1000.0;
        const double busyCpu = ThreadCpuSeconds() - cpuBefore;
        // Let the last bytes arrive (a guard of five seconds).
        QElapsedTimer guard;
        guard.start();
        const TRxBuffer* memo = form->findChild<TRxBuffer*>(QStringLiteral("ReceiveMemo"));
        while (static_cast<std::size_t>(memo->document()->characterCount() - 1) < expected.size() &&
               guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        farEnd.join();

        const std::string shown = memo->LineText().toLatin1().toStdString();
        std::size_t same = 0;
        while (same < shown.size() && same < expected.size() && shown[same] == expected[same]) ++same;
        state.counters["lost"] = static_cast<double>(expected.size() - same);
        state.counters["extra"] = static_cast<double>(shown.size() - same);
        state.counters["chars"] = static_cast<double>(expected.size());
        state.counters["mainCpuShare"] = busyCpu / busySeconds;
        state.counters["seconds"] = busySeconds;

        form.reset();
        ::close(master);
    }
}
BENCHMARK(BM_Stream57600)->Iterations(1)->Unit(benchmark::kSecond);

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
