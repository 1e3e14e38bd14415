// The transmit path of the running main window through a pseudo-terminal.
//
// BM_KeystrokeToWire: CHAR mode, TX keyed in CONT, ASCII at 57600 bit/s: one key press
// into the transmit pane, then the main thread's event loop runs until the character is
// read at the far end. Counters: median and 99th percentile over 200 keys (ms).
//
// BM_FileAt57600: a 20,000-character text handed to the engine's file feed (its lines put
// in the transmit state directly, so the engine is measured without the progress window;
// bench/ui_hereis.cpp sends through Send Text File), sent at 57600
// bit/s while the far end reads everything. Counters: the main thread's share of one CPU
// while sending, the seconds it took, characters read at the far end.
//
// BM_PasteAt57600: 2,000 characters (lines of 63 and their line ends) pasted into the
// transmit pane, CHAR mode, ASCII at 57600 bit/s on a pseudo-terminal, until the far end
// has read them all. Counter busyRatio: characters a second against what the line carries
// a second (one character time each). A pseudo-terminal does not pace its bytes, so this
// ratio shows how well the cycle keeps up and may pass 1.
// BM_PasteOnPacedLine/57600 and /45: the same through the loop plug, which carries each
// character for its full time as a UART would (57600 bit/s ASCII 8N1, 45 Bd Baudot with
// 1.5 stop bits; a 60-character paste there, a 2,000-character one at 57600). busyRatio:
// the time the line carried characters against the time from the first start bit to
// the last stop bit. Goals: at least 0.90 at 57600, at least 0.96 at 45 Bd.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include "link/loopdriver.h"
#include "link/portmap.h"
#include "link/serialdriver.h"
#include "support/fakeplatform.h"
#include "transmit/transmitstate.h"
#include "ui/main/mainform.h"
#include "ui/main/portlink.h"
#include "ui/transmit/transmitpane.h"
#include "ui/widgets/paneedit.h"

namespace {

using namespace zorvek;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The running window on COM1 = a pseudo-terminal, keyed in CONT, CHAR mode, no echo.
struct TransmitWindow {
    int Master = -1;
    QTemporaryDir Dir;
    testkit::FakePlatform Platform;
    std::unique_ptr<TMainForm> Form;

    // On a pseudo-terminal, or on the loop plug when `loop`.
    bool Open(bool loop = false, const char* code = "ASCII", const char* rate = "57600")
    {
        if (!loop) {
            Master = ::posix_openpt(O_RDWR | O_NOCTTY);
            if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0) return false;
        }
        const QString ini = Dir.filePath(QStringLiteral("zorvek.ini"));
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(QByteArray("[TX Control]\r\nComPort=1\r\nTXMode=CONT\r\nTXEnabled=ON\r\nMode=CHAR\r\nECHO=OFF\r\n"
                           "CTS=IGNORE\r\nSYNC=OFF\r\nPTTOnDelay=20\r\n[Settings]\r\nCode=") +
                code + "\r\nRate=" + rate + "\r\n[Ports]\r\nCOM1=" + (loop ? "loop" : ::ptsname(Master)) + "\r\n");
        f.close();
        Form = std::make_unique<TMainForm>(Platform, ini);
        Form->RunStartUp();
        Form->show();
        QCoreApplication::processEvents();
        return Form->PortLink().Port().IsOpen();
    }
    ~TransmitWindow()
    {
        Form.reset();
        if (Master >= 0) ::close(Master);
    }
    // Reads what the far end has; serves the window's events while waiting up to `ms`.
    std::size_t Drain(int ms)
    {
        // Blocks like the program's own loop would: a spinning wait would be counted as
        // the window's CPU.
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        std::size_t total = 0;
        pollfd p{Master, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(Master, buffer, sizeof buffer);
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
        }
        return total;
    }
};

void BM_KeystrokeToWire(benchmark::State& state)
{
    for (auto _ : state) {
        TransmitWindow w;
        if (!w.Open()) {
            state.SkipWithError("the window did not open a pseudo-terminal");
            return;
        }
        TPaneEdit* memo = w.Form->findChild<TPaneEdit*>(QStringLiteral("TransmitMemo"));
        w.Drain(50);
        std::vector<double> ms;
        for (int i = 0; i < 200; ++i) {
            const char c = static_cast<char>('A' + i % 26);
            QElapsedTimer t;
            t.start();
            QKeyEvent press(QEvent::KeyPress, c, Qt::NoModifier, QString(QChar(c)));
            QApplication::sendEvent(memo, &press);
            std::size_t got = 0;
            while (got == 0 && t.elapsed() < 2000) got = w.Drain(1);
            ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    }
}
BENCHMARK(BM_KeystrokeToWire)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FileAt57600(benchmark::State& state)
{
    for (auto _ : state) {
        TransmitWindow w;
        if (!w.Open()) {
            state.SkipWithError("the window did not open a pseudo-terminal");
            return;
        }
        w.Drain(50);
        // 20,000 characters in lines of 64 and their line ends.
        std::vector<std::string> lines;
        std::size_t characters = 0;
        for (int i = 0; characters < 20000; ++i) {
            std::string line(64, static_cast<char>('A' + i % 26));
            characters += line.size() + 2;
            lines.push_back(std::move(line));
        }
        TransmitState& tx = w.Form->TransmitStateOf();
        tx.FileLines = lines;
        tx.FileLinePosition = 0;
        tx.SendingFile = true;
        const double cpuBefore = ThreadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        std::size_t read = 0;
        while (read < characters && wall.elapsed() < 30000) read += w.Drain(5);
        const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
        state.counters["mainCpuShare"] = (ThreadCpuSeconds() - cpuBefore) / seconds;
        state.counters["seconds"] = seconds;
        state.counters["read"] = static_cast<double>(read);
    }
}
BENCHMARK(BM_FileAt57600)->Iterations(1)->Unit(benchmark::kSecond);

// `length` characters in lines of 63, each line ended by Enter.
std::string PastedText(std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; text.size() < length; ++i) text += (i % 64 == 63) ? '\n' : static_cast<char>('A' + i % 26);
    return text;
}

void Paste(TransmitWindow& w, const std::string& text)
{
    w.Platform.setClipboardText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    w.Form->TransmitPane().Paste1Click();
}

void BM_PasteAt57600(benchmark::State& state)
{
    for (auto _ : state) {
        TransmitWindow w;
        if (!w.Open()) {
            state.SkipWithError("the window did not open a pseudo-terminal");
            return;
        }
        w.Drain(50);
        const std::string text = PastedText(2000);
        // Each line end goes out as CR LF.
        const std::size_t expected = text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        QElapsedTimer wall;
        wall.start();
        Paste(w, text);
        std::size_t read = 0;
        while (read < expected && wall.elapsed() < 30000) read += w.Drain(1);
        const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        const double capacity = 1e9 / static_cast<double>(CharacterTime(w.Form->PortLink().Port().Settings()).count());
        state.counters["busyRatio"] = static_cast<double>(read) / seconds / capacity;
        state.counters["charsPerSecond"] = static_cast<double>(read) / seconds;
        state.counters["read"] = static_cast<double>(read);
    }
}
BENCHMARK(BM_PasteAt57600)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PasteOnPacedLine(benchmark::State& state)
{
    const bool fast = state.range(0) == 57600;
    for (auto _ : state) {
        TransmitWindow w;
        if (!w.Open(true, fast ? "ASCII" : "BAUDOT", fast ? "57600" : "45")) {
            state.SkipWithError("the window did not open the loop plug");
            return;
        }
        const auto& plug = static_cast<PortMapDriver&>(w.Form->PortLink().Port().Driver()).Loop();
        w.Drain(100);
        const std::size_t before = plug.LineRecord().size();
        const std::string text = PastedText(fast ? 2000 : 60);
        const std::size_t expected = text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        Paste(w, text);
        QElapsedTimer wall;
        wall.start();
        std::vector<LoopDriver::CharacterOnLine> line;
        while (wall.elapsed() < 60000) {
            w.Drain(fast ? 5 : 50);
            line = plug.LineRecord();
            if (line.size() >= before + expected) break;
        }
        line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(before));
        if (line.empty()) {
            state.SkipWithError("nothing went out");
            return;
        }
        std::chrono::nanoseconds carried{};
        for (const auto& c : line) carried += c.End - c.Start;
        const auto span = line.back().End - line.front().Start;
        state.counters["busyRatio"] = static_cast<double>(carried.count()) / static_cast<double>(span.count());
        std::chrono::nanoseconds longest{};
        for (std::size_t i = 1; i < line.size(); ++i) longest = std::max(longest, line[i].Start - line[i - 1].End);
        state.counters["longestGapMs"] = static_cast<double>(longest.count()) / 1e6;
        state.counters["characters"] = static_cast<double>(line.size());
    }
}
BENCHMARK(BM_PasteOnPacedLine)->Arg(57600)->Arg(45)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
