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
    int Master = -1;
    QTemporaryDir Dir;
    testkit::FakePlatform Platform;
    std::unique_ptr<TMainForm> Form;
    QString File = Dir.filePath(QStringLiteral("here is.txt"));

    // onLine: COM1 is a pseudo-terminal (keyed in CONT, CHAR mode, ASCII 57600), else none.
    bool Open(bool onLine)
    {
        QFile text(File);
        if (!text.open(QIODevice::WriteOnly)) return false;
        text.write(QByteArray::fromStdString(MegabyteOfLines()));
        text.close();
        QByteArray ini = "[HERE-IS #1]\r\nFile=" + File.toLocal8Bit() + "\r\n";
        if (onLine) {
            Master = ::posix_openpt(O_RDWR | O_NOCTTY);
            if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0) return false;
            ini += QByteArray("[TX Control]\r\nComPort=1\r\nTXMode=CONT\r\nTXEnabled=ON\r\nMode=CHAR\r\nECHO=OFF\r\n"
                              "CTS=IGNORE\r\nSYNC=OFF\r\nPTTOnDelay=20\r\n[Settings]\r\nCode=ASCII\r\nRate=57600\r\n"
                              "[Ports]\r\nCOM1=") +
                   ::ptsname(Master) + "\r\n";
        }
        const QString iniName = Dir.filePath(QStringLiteral("zorvek.ini"));
        QFile f(iniName);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(ini);
        f.close();
        Form = std::make_unique<TMainForm>(Platform, iniName);
        Form->RunStartUp();
        Form->show();
        QCoreApplication::processEvents();
        return !onLine || Form->PortLink().Port().IsOpen();
    }
    ~Window()
    {
        Form.reset();
        if (Master >= 0) ::close(Master);
    }
    std::size_t ReadFarEnd()
    {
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

// A 1 ms timer on the main thread: the longest gap between its ticks is the longest time
// the thread was busy with something else.
struct BlockWatch {
    QTimer Timer;
    QElapsedTimer Since;
    qint64 Longest = 0;
    std::function<void()> OnTick;

    BlockWatch()
    {
        Timer.setInterval(1);
        Timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            Longest = std::max(Longest, Since.restart());
            if (OnTick) OnTick();
        });
    }
    void Start()
    {
        Since.start();
        Timer.start();
    }
};

void BM_InsertHereIs1MB(benchmark::State& state)
{
    Window w;
    if (!w.Open(false)) {
        state.SkipWithError("the window did not start");
        return;
    }
    TPaneEdit* memo = w.Form->findChild<TPaneEdit*>(QStringLiteral("TransmitMemo"));
    for (auto _ : state) {
        state.PauseTiming();
        memo->clear();
        state.ResumeTiming();
        w.Form->InsertHereIs(std::string("HERE-IS #1"));
    }
    state.counters["paneChars"] = static_cast<double>(memo->document()->characterCount());
    if (!w.Platform.Messages.empty()) state.SkipWithError("the entry was not inserted");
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
        w.Form->InsertHereIs(std::string("HERE-IS #1"));
        const double insertMs = static_cast<double>(insert.nsecsElapsed()) / 1e6;
        std::size_t read = 0;
        BlockWatch watch;
        watch.OnTick = [&] { read += w.ReadFarEnd(); };
        watch.Start();
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["longestBlockMs"] = static_cast<double>(watch.Longest);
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
        auto* dialog = new TSendFileDlg(w.Form.get());
        w.Form->SetSendFileDlg(dialog);
        w.Platform.FileNames.push_back(w.File);
        std::size_t read = 0;
        BlockWatch watch;
        QElapsedTimer wall;
        watch.OnTick = [&] {
            read += w.ReadFarEnd();
            if (dialog->isVisible() && !wall.isValid()) wall.start();
            if (wall.isValid() && wall.elapsed() > 3000 && dialog->isVisible()) dialog->CancelBtn->click();
        };
        watch.Start();
        w.Form->SendFile1Click();
        state.counters["longestBlockMs"] = static_cast<double>(watch.Longest);
        state.counters["read"] = static_cast<double>(read);
    }
}
BENCHMARK(BM_SendTextFile)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
