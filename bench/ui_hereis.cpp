// Here-Is texts and text files on the running main window.
//
// BM_InsertHereIs1MB: a Here-Is file of 1 MB (lines of 64 characters) inserted into an
// empty transmit pane by InsertHereIs, as F1 does. Time per insertion; counter: the pane's
// characters afterwards.
//
// BM_SendingAfterHereIs1MB: the same 1 MB entry inserted into the pane of a window keyed in
// CONT, CHAR mode, ASCII at 57600 bit/s on a pseudo-terminal, then sent for 3 s while the
// far end reads. Counters: the longest time the main thread went without serving a 1 ms
// timer (longestBlockMs, goal under 100), characters read at the far end, and the time the
// insertion itself held the main thread (insertMs).
//
// BM_SendTextFile: Send Text File with a 1 MB file through the same line: the progress
// window is shown modally and the I/O cycle feeds the file for 3 s, then Cancel. Counters:
// longestBlockMs and the characters read at the far end.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include "support/fakeplatform.h"
#include "ui/dialogs/sendfiledlg.h"
#include "ui/main/mainform.h"
#include "ui/main/portlink.h"
#include "ui/widgets/paneedit.h"

namespace {

using namespace zorvek;

std::string MegabyteOfLines()
{
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i) {
        text.append(64, static_cast<char>('A' + i % 26));
        text += '\n';
    }
    return text;
}

struct Window {
    int master = -1;
    QTemporaryDir dir;
    testkit::FakePlatform platform;
    std::unique_ptr<TMainForm> form;
    QString file = dir.filePath(QStringLiteral("here is.txt"));

    // onLine: COM1 is a pseudo-terminal (keyed in CONT, CHAR mode, ASCII 57600), else none.
    bool Open(bool onLine)
    {
        QFile text(file);
        if (!text.open(QIODevice::WriteOnly)) return false;
        text.write(QByteArray::fromStdString(MegabyteOfLines()));
        text.close();
        QByteArray ini = "[HERE-IS #1]\r\nFile=" + file.toLocal8Bit() + "\r\n";
        if (onLine) {
            master = ::posix_openpt(O_RDWR | O_NOCTTY);
            if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
            ini += QByteArray("[TX Control]\r\nComPort=1\r\nTXMode=CONT\r\nTXEnabled=ON\r\nMode=CHAR\r\nECHO=OFF\r\n"
                              "CTS=IGNORE\r\nSYNC=OFF\r\nPTTOnDelay=20\r\n[Settings]\r\nCode=ASCII\r\nRate=57600\r\n"
                              "[Ports]\r\nCOM1=") +
                   ::ptsname(master) + "\r\n";
        }
        const QString iniName = dir.filePath(QStringLiteral("zorvek.ini"));
        QFile f(iniName);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(ini);
        f.close();
        form = std::make_unique<TMainForm>(platform, iniName);
        form->RunStartUp();
        form->show();
        QCoreApplication::processEvents();
        return !onLine || form->PortLink().Port().IsOpen();
    }
    ~Window()
    {
        form.reset();
        if (master >= 0) ::close(master);
    }
    std::size_t ReadFarEnd()
    {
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

// A 1 ms timer on the main thread: the longest gap between its ticks is the longest time
// the thread was busy with something else.
struct BlockWatch {
    QTimer timer;
    QElapsedTimer since;
    qint64 longest = 0;
    std::function<void()> onTick;

    BlockWatch()
    {
        timer.setInterval(1);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longest = std::max(longest, since.restart());
            if (onTick) onTick();
        });
    }
    void Start()
    {
        since.start();
        timer.start();
    }
};

void BM_InsertHereIs1MB(benchmark::State& state)
{
    Window w;
    if (!w.Open(false)) {
        state.SkipWithError("the window did not start");
        return;
    }
    TPaneEdit* memo = w.form->findChild<TPaneEdit*>(QStringLiteral("TransmitMemo"));
    for (auto _ : state) {
        state.PauseTiming();
        memo->clear();
        state.ResumeTiming();
        w.form->InsertHereIs(std::string("HERE-IS #1"));
    }
    state.counters["paneChars"] = static_cast<double>(memo->document()->characterCount());
    if (!w.platform.messages.empty()) state.SkipWithError("the entry was not inserted");
}
BENCHMARK(BM_InsertHereIs1MB)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SendingAfterHereIs1MB(benchmark::State& state)
{
    for (auto _ : state) {
        Window w;
        if (!w.Open(true)) {
            state.SkipWithError("the window did not open a pseudo-terminal");
            return;
        }
        QElapsedTimer insert;
        insert.start();
        w.form->InsertHereIs(std::string("HERE-IS #1"));
        const double insertMs = static_cast<double>(insert.nsecsElapsed()) / 1e6;
        std::size_t read = 0;
        BlockWatch watch;
        watch.onTick = [&] { read += w.ReadFarEnd(); };
        watch.Start();
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["longestBlockMs"] = static_cast<double>(watch.longest);
        state.counters["read"] = static_cast<double>(read);
        state.counters["insertMs"] = insertMs;
    }
}
BENCHMARK(BM_SendingAfterHereIs1MB)->Iterations(1)->Unit(benchmark::kSecond);

void BM_SendTextFile(benchmark::State& state)
{
    for (auto _ : state) {
        Window w;
        if (!w.Open(true)) {
            state.SkipWithError("the window did not open a pseudo-terminal");
            return;
        }
        auto* dialog = new TSendFileDlg(w.form.get());
        w.form->SetSendFileDlg(dialog);
        w.platform.fileNames.push_back(w.file);
        std::size_t read = 0;
        BlockWatch watch;
        QElapsedTimer wall;
        watch.onTick = [&] {
            read += w.ReadFarEnd();
            if (dialog->isVisible() && !wall.isValid()) wall.start();
            if (wall.isValid() && wall.elapsed() > 3000 && dialog->isVisible()) dialog->CancelBtn->click();
        };
        watch.Start();
        w.form->SendFile1Click();
        state.counters["longestBlockMs"] = static_cast<double>(watch.longest);
        state.counters["read"] = static_cast<double>(read);
    }
}
BENCHMARK(BM_SendTextFile)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
