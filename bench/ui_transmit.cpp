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

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include "support/fakeplatform.h"
#include "transmit/transmitstate.h"
#include "ui/main/mainform.h"
#include "ui/main/portlink.h"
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
    int master = -1;
    QTemporaryDir dir;
    testkit::FakePlatform platform;
    std::unique_ptr<TMainForm> form;

    bool Open()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
        const QString ini = dir.filePath(QStringLiteral("zorvek.ini"));
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(QByteArray("[TX Control]\r\nComPort=1\r\nTXMode=CONT\r\nTXEnabled=ON\r\nMode=CHAR\r\nECHO=OFF\r\n"
                           "CTS=IGNORE\r\nSYNC=OFF\r\nPTTOnDelay=20\r\n[Settings]\r\nCode=ASCII\r\nRate=57600\r\n"
                           "[Ports]\r\nCOM1=") +
                ::ptsname(master) + "\r\n");
        f.close();
        form = std::make_unique<TMainForm>(platform, ini);
        form->RunStartUp();
        form->show();
        QCoreApplication::processEvents();
        return form->PortLink().Port().IsOpen();
    }
    ~TransmitWindow()
    {
        form.reset();
        if (master >= 0) ::close(master);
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
        pollfd p{master, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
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
        TPaneEdit* memo = w.form->findChild<TPaneEdit*>(QStringLiteral("TransmitMemo"));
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
        TransmitState& tx = w.form->TransmitStateOf();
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

} // namespace
