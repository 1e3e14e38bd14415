// The receive pane under load.
//
// BM_AppendStep: one display step (a few characters, now and then a line end) appended at
// the end of a pane that starts empty, already holds a million characters, or is full
// (3.3 million: past its line limit, so it drops its oldest lines as it goes), with the
// pending events (layout, painting on the offscreen screen) handled after each step, as
// the running window does. The goal is a ratio close to 1 among the three.
//
// BM_AppendToEndlessLine: steps of 64 characters that never end a line (a station ending
// its lines with CR alone), appended to a pane whose last line already holds 0 or 20,000
// characters, painted after each step; beside it (lineFeed:1) the same steps each ending
// its line. The goal is a ratio close to 1 among all four.
//
// BM_Stream57600: the far station sends ASCII text at the pace of 57600 bit/s (5760
// characters a second, lines of about 68) into a pseudo-terminal for
// ZORVEK_STREAM_SECONDS (30 by default), writing what is due every millisecond. First the
// running main window has it open as COM1 and shows it in its receive pane; then, in the
// same run, a plain terminal (a QPlainTextEdit that reads the pseudo-terminal on the main
// thread whenever it is readable and appends what it read, as a simple Qt serial terminal
// does) gets the same stream. Counters, "peer" for the plain terminal: the program's share
// of one CPU (every thread but the far station's), the main thread's share, characters
// lost (must be 0) and shown that were never sent, appends a second, the time from a
// character's write to its append (ms; the longest and the 99th percentile over appends,
// each append counted by its oldest character; goal at most 50 ms, a loaded machine may
// hold the main thread off now and then), and cpuVsPeer = our share / the peer's.
// Then CuteCom, a well-known Qt serial terminal, gets the same stream in a process of its
// own (see CuteComPeer): cuteComCpuShare, and cpuVsCuteCom = our share / CuteCom's (goal at
// most 0.5). Without CuteCom, Xvfb or xdotool that comparison is skipped and the run says so.
//
// BM_Idle: the window with COM1 open and no traffic for ZORVEK_IDLE_SECONDS (10 by
// default), then the plain terminal the same way. The focused pane's caret blinks for its
// first 10 s and then rests, so ours is measured twice: typingCpuShare over the first 8 s
// after start-up (as just after a key), then, past the caret's rest, idleCpuShare (left
// alone; goal under 0.0015). The run waits the 10 s out and says so. Counters: each share of
// one CPU (all threads) and idleVsPeer = ours left alone / the peer's (shown only when the
// peer used any CPU at all).

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>


#include "support/childprocess.h"
#include "support/fakeplatform.h"
#include "support/receivepanerig.h"
#include "ui/main/mainform.h"
#include "ui/main/portlink.h"
#include "ui/receive/receivepane.h"
#include "ui/widgets/paneedit.h"

// Last: it defines ECHO, a name the settings use.
#include <termios.h>

namespace {

using namespace zorvek;

// The receive pane outside the main window, on the tests' rig (nothing is ever asked).
struct PaneWindow : testkit::ReceivePaneRig {
    PaneWindow()
    {
        window_.resize(600, 460);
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
        w.pane_->ShowReceivedText(text);
        QCoreApplication::processEvents();
    }
    // About one millisecond of traffic at 57600 bit/s per step; a line end every ten steps.
    const std::string step = "RYRYRY", lastOfLine = "RYRYRY\n";
    std::int64_t n = 0;
    const bool paint = state.range(1) != 0;
    for (auto _ : state) {
        w.pane_->ShowReceivedText(++n % 10 == 0 ? lastOfLine : step);
        if (paint) QCoreApplication::processEvents();
    }
    state.counters["paneChars"] = static_cast<double>(w.memo_->document()->characterCount());
}
BENCHMARK(BM_AppendStep)->ArgNames({"prefill", "paint"})->ArgsProduct({{0, 1'000'000, 3'300'000}, {0, 1}})->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_AppendToEndlessLine(benchmark::State& state)
{
    PaneWindow w;
    const auto prefill = static_cast<std::size_t>(state.range(0));
    if (prefill > 0) {
        std::string text;
        while (text.size() < prefill) text += "RY CQ DE W1AW ";
        text.resize(prefill);
        w.pane_->ShowReceivedText(text);
        QCoreApplication::processEvents();
    }
    std::string step(64, 'R');
    if (state.range(1) != 0) step.back() = '\n';
    for (auto _ : state) {
        w.pane_->ShowReceivedText(step);
        QCoreApplication::processEvents();
    }
    state.counters["paneChars"] = static_cast<double>(w.memo_->document()->characterCount());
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

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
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

double EnvSeconds(const char* name, double fallback)
{
    const char* value = std::getenv(name);
    return value ? std::atof(value) : fallback;
}

// A pseudo-terminal; the far station writes into its master side.
struct PseudoTerminal {
    int Master = ::posix_openpt(O_RDWR | O_NOCTTY);
    PseudoTerminal()
    {
        if (Master >= 0 && (::grantpt(Master) != 0 || ::unlockpt(Master) != 0)) {
            ::close(Master);
            Master = -1;
        }
    }
    ~PseudoTerminal()
    {
        if (Master >= 0) ::close(Master);
    }
    bool Ok() const { return Master >= 0; }
    const char* SlaveName() const { return ::ptsname(Master); }
};

// What a receiving program shows, as the bench reads it back.
class Receiver {
public:
    virtual ~Receiver() = default;
    virtual const QTextDocument* Document() const = 0;
    virtual std::string Shown() const = 0;
};

// The running main window on COM1 = the pseudo-terminal, ASCII at 57600 bit/s.
class OurWindow final : public Receiver {
public:
    explicit OurWindow(const PseudoTerminal& pty)
    {
        const QString ini = dir_.filePath(QStringLiteral("zorvek.ini"));
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=ASCII\r\nRate=57600\r\n"
                           "ASCIIDataBits=8\r\n[Ports]\r\nCOM1=") +
                pty.SlaveName() + "\r\n");
        f.close();
        form_ = std::make_unique<TMainForm>(platform_, ini);
        form_->RunStartUp();
        form_->show();
        QCoreApplication::processEvents();
        memo_ = form_->findChild<TPaneEdit*>(QStringLiteral("ReceiveMemo"));
    }
    bool Open() const { return form_->PortLink().Port().IsOpen(); }
    const QTextDocument* Document() const override { return memo_->document(); }
    std::string Shown() const override { return memo_->LineText().toLatin1().toStdString(); }

private:
    QTemporaryDir dir_;
    testkit::FakePlatform platform_;
    std::unique_ptr<TMainForm> form_;
    TPaneEdit* memo_ = nullptr;
};

// The plain terminal: reads on the main thread whenever the line is readable and appends
// what it read at the end, then scrolls to it.
class PlainTerminal final : public Receiver {
public:
    explicit PlainTerminal(const PseudoTerminal& pty)
    {
        fd_ = ::open(pty.SlaveName(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        if (fd_ >= 0 && ::tcgetattr(fd_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(fd_, TCSANOW, &t);
        }
        edit_.setMaximumBlockCount(TReceivePane::kMaxLines);
        edit_.resize(600, 460);
        edit_.show();
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, &edit_, [this] { ReadAll(); });
        QCoreApplication::processEvents();
    }
    ~PlainTerminal() override
    {
        notifier_.reset();
        if (fd_ >= 0) ::close(fd_);
    }
    bool Open() const { return fd_ >= 0; }
    const QTextDocument* Document() const override { return edit_.document(); }
    std::string Shown() const override { return edit_.toPlainText().toLatin1().toStdString(); }

private:
    void ReadAll()
    {
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) return;
        QString text;
        text.reserve(static_cast<qsizetype>(n));
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[i] != '\r') text += QLatin1Char(buffer[i]);
        edit_.moveCursor(QTextCursor::End);
        edit_.insertPlainText(text);
        edit_.verticalScrollBar()->setValue(edit_.verticalScrollBar()->maximum());
    }

    int fd_ = -1;
    QPlainTextEdit edit_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

constexpr double kCharsPerSecond = 5760.0;

// The far station: the characters go out as the line would carry them, what is due every
// millisecond; `writing(from, to)` is told just before each write.
void SendAtLinePace(int master, const std::string& text, const std::function<void(std::size_t, std::size_t)>& writing)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::size_t sent = 0;
    while (sent < text.size()) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const auto due = std::min(text.size(), static_cast<std::size_t>(elapsed * kCharsPerSecond));
        if (due > sent) {
            if (writing) writing(sent, due);
            const ssize_t n = ::write(master, text.data() + sent, due - sent);
            if (n > 0) sent += static_cast<std::size_t>(n);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// CuteCom, a well-known Qt serial terminal, as the peer: in a process of its own, on our
// window's X display when it has one, else on an Xvfb of its own (it paints client-side,
// as our offscreen window does; the server's own work counts for neither), opened on the
// pseudo-terminal by a click on its Open button (the first button, top left). Its CPU is read from /proc. Missing() says why it cannot run
// here (CuteCom, Xvfb or xdotool not installed).
class CuteComPeer {
public:
    static std::string Missing()
    {
        for (const char* program : {"cutecom", "Xvfb", "xdotool"})
            if (testkit::FindProgram(program).empty()) return std::string(program) + " is not installed";
        return {};
    }

    ~CuteComPeer()
    {
        cutecom_.Kill();
        xvfb_.Kill();
    }

    // Starts it on the pseudo-terminal at 57600 bit/s 8N1; false, with the reason, when it
    // did not open the line.
    bool Start(const PseudoTerminal& pty, std::string& why)
    {
        const QString home = dir_.path();
        QDir(home).mkpath(QStringLiteral(".config/CuteCom"));
        QFile conf(home + QStringLiteral("/.config/CuteCom/CuteCom5.conf"));
        conf.open(QIODevice::WriteOnly);
        conf.write(QByteArray("[CuteCom]\nsession=bench\n\n[sessions]\n1\\BaudRate=57600\n1\\DataBits=8\n"
                              "1\\Device=") +
                   pty.SlaveName() +
                   "\n1\\FlowControl=0\n1\\OpenMode=3\n1\\Parity=0\n1\\StopBits=1\n1\\autoReconnect=false\n"
                   "1\\name=bench\n1\\showCtrlCharacters=false\n1\\showTimestamp=false\nsize=1\n");
        conf.close();

        // On the display our window is on, when it is on one (under xvfb-run, say: both then
        // hand their pixels to the same kind of server); else on an Xvfb of its own, which
        // picks a free display and writes its number.
        std::string display;
        if (QGuiApplication::platformName() == QStringLiteral("xcb") && std::getenv("DISPLAY"))
            display = std::getenv("DISPLAY");
        const std::string displayFile = (home + QStringLiteral("/display")).toStdString();
        if (display.empty() &&
            !xvfb_.Start({testkit::FindProgram("Xvfb"), "-displayfd", "1", "-screen", "0", "1024x768x24",
                          "-nolisten", "tcp"},
                         displayFile)) {
            why = "Xvfb did not start";
            return false;
        }
        for (int i = 0; i < 100 && display.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            QFile f(QString::fromStdString(displayFile));
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray line = f.readLine().trimmed();
                if (!line.isEmpty() && f.atEnd()) display = ":" + line.toStdString();
            }
        }
        if (display.empty()) {
            why = "Xvfb named no display";
            return false;
        }
        const std::string env = "HOME=" + home.toStdString();
        cutecom_.Start({"/usr/bin/env", env, "XDG_CONFIG_HOME=" + home.toStdString() + "/.config",
                        "XDG_RUNTIME_DIR=" + home.toStdString(), "DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                        "LD_PRELOAD=" PTY_MODEM_LINES, testkit::FindProgram("cutecom"), "-s", "bench"});
        // Its main window, then a click on Open (the first button, top left).
        const std::string xdotool = "DISPLAY=" + display + " " + testkit::FindProgram("xdotool");
        std::string window;
        for (int i = 0; i < 100 && window.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            window = Output(xdotool + " search --name 'CuteCom - bench' 2>/dev/null");
        }
        if (window.empty()) {
            why = "CuteCom showed no window";
            return false;
        }
        window = window.substr(0, window.find('\n'));
        for (int i = 0; i < 30 && !HasOpen(pty.SlaveName()); ++i) {
            if (i % 10 == 0) Output(xdotool + " mousemove --window " + window + " 50 43 click 1");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!HasOpen(pty.SlaveName())) {
            why = "CuteCom did not open the pseudo-terminal";
            return false;
        }
        return true;
    }

    // User and system time of every thread of it so far.
    double CpuSeconds() const
    {
        std::ifstream stat("/proc/" + std::to_string(cutecom_.Pid()) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The fields after the name in parentheses: state is the 3rd, utime the 14th, stime the 15th.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
        if (f.size() < 13) return 0;
        return (std::stod(f[11]) + std::stod(f[12])) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

private:
    bool HasOpen(const char* device) const
    {
        std::error_code error;
        const std::filesystem::path fds = "/proc/" + std::to_string(cutecom_.Pid()) + "/fd";
        for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
            std::error_code linkError;
            if (std::filesystem::read_symlink(fd.path(), linkError) == device) return true;
        }
        return false;
    }

    static std::string Output(const std::string& command)
    {
        std::string out;
        if (FILE* p = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
            ::pclose(p);
        }
        return out;
    }

    QTemporaryDir dir_;
    testkit::ChildProcess xvfb_;
    testkit::ChildProcess cutecom_;
};

// CuteCom's share of one CPU while the far station sends for `duration` seconds.
double StreamToCuteCom(const PseudoTerminal& pty, const CuteComPeer& peer, double duration, double& seconds)
{
    const std::string text = StreamText(static_cast<std::size_t>(duration * kCharsPerSecond));
    const double before = peer.CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    SendAtLinePace(pty.Master, text, {});
    seconds = static_cast<double>(wall.elapsed()) / 1000.0;
    return (peer.CpuSeconds() - before) / seconds;
}

struct StreamResult {
    double CpuShare = 0;      // every thread but the far station's
    double MainCpuShare = 0;
    double Lost = 0;
    double Extra = 0;
    double MaxDelayMs = 0;    // write to append, the longest
    double P99DelayMs = 0;    // write to append, 99 in 100 appends waited no longer
    double AppendsPerSecond = 0;
    double Seconds = 0;
};

// Runs the far station for `duration` seconds against `receiver`, whose main thread runs
// its event loop meanwhile.
StreamResult Stream(const PseudoTerminal& pty, const Receiver& receiver, double duration)
{
    const std::string text = StreamText(static_cast<std::size_t>(duration * kCharsPerSecond));
    // Where each character shown (without the carriage returns) stands in the text.
    std::vector<std::size_t> sourceIndex;
    std::string expected;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        expected += text[i];
        sourceIndex.push_back(i);
    }
    using Clock = std::chrono::steady_clock;
    // When each character was written: filled by the far station before it writes.
    std::vector<std::atomic<std::int64_t>> writtenAt(text.size());
    const auto epoch = Clock::now();
    auto sinceEpoch = [epoch] {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch).count();
    };

    // Per append, the wait of the oldest character it brought: from its write to its append.
    std::vector<double> delaysUs;
    std::size_t shownBefore = 0;
    const QTextDocument* document = receiver.Document();
    const QMetaObject::Connection watch = QObject::connect(document, &QTextDocument::contentsChanged, [&] {
        const auto shown = static_cast<std::size_t>(std::max(0, document->characterCount() - 1));
        if (shown <= shownBefore || shown > sourceIndex.size()) return;
        const std::int64_t at = writtenAt[sourceIndex[shownBefore]].load();
        shownBefore = shown;
        if (at > 0) delaysUs.push_back(static_cast<double>(sinceEpoch() - at));
    });

    std::atomic<bool> farEndDone{false};
    std::atomic<double> farEndCpu{0};
    std::thread farEnd([&] {
        const double cpuStart = ThreadCpuSeconds();
        SendAtLinePace(pty.Master, text, [&](std::size_t from, std::size_t to) {
            const std::int64_t now = sinceEpoch();
            for (std::size_t i = from; i < to; ++i) writtenAt[i].store(now);
        });
        farEndCpu = ThreadCpuSeconds() - cpuStart;
        farEndDone = true;
    });

    const double mainBefore = ThreadCpuSeconds();
    const double processBefore = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    {
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (farEndDone) loop.quit();
        });
        check.start(100);
        loop.exec();
    }
    StreamResult r;
    r.Seconds = static_cast<double>(wall.elapsed()) / 1000.0;
    r.MainCpuShare = (ThreadCpuSeconds() - mainBefore) / r.Seconds;
    farEnd.join();
    r.CpuShare = (ProcessCpuSeconds() - processBefore - farEndCpu) / r.Seconds;
    // Let the last bytes arrive (a guard of five seconds).
    QElapsedTimer guard;
    guard.start();
    while (static_cast<std::size_t>(document->characterCount() - 1) < expected.size() && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QObject::disconnect(watch);

    const std::string shown = receiver.Shown();
    std::size_t same = 0;
    while (same < shown.size() && same < expected.size() && shown[same] == expected[same]) ++same;
    r.Lost = static_cast<double>(expected.size() - same);
    r.Extra = static_cast<double>(shown.size() - same);
    std::sort(delaysUs.begin(), delaysUs.end());
    if (!delaysUs.empty()) {
        r.MaxDelayMs = delaysUs.back() / 1000.0;
        r.P99DelayMs = delaysUs[delaysUs.size() * 99 / 100] / 1000.0;
        r.AppendsPerSecond = static_cast<double>(delaysUs.size()) / r.Seconds;
    }
    return r;
}

void BM_Stream57600(benchmark::State& state)
{
    const double duration = EnvSeconds("ZORVEK_STREAM_SECONDS", 30.0);
    for (auto _ : state) {
        StreamResult ours, peer;
        {
            PseudoTerminal pty;
            if (!pty.Ok()) {
                state.SkipWithError("no pseudo-terminals here");
                return;
            }
            OurWindow window(pty);
            if (!window.Open()) {
                state.SkipWithError("the window did not open the pseudo-terminal");
                return;
            }
            ours = Stream(pty, window, duration);
        }
        {
            PseudoTerminal pty;
            PlainTerminal plain(pty);
            if (!plain.Open()) {
                state.SkipWithError("the plain terminal did not open the pseudo-terminal");
                return;
            }
            peer = Stream(pty, plain, duration);
        }
        state.counters["cpuShare"] = ours.CpuShare;
        state.counters["mainCpuShare"] = ours.MainCpuShare;
        state.counters["lost"] = ours.Lost;
        state.counters["extra"] = ours.Extra;
        state.counters["maxDelayMs"] = ours.MaxDelayMs;
        state.counters["p99DelayMs"] = ours.P99DelayMs;
        state.counters["appendsPerSecond"] = ours.AppendsPerSecond;
        state.counters["peerCpuShare"] = peer.CpuShare;
        state.counters["peerMainCpuShare"] = peer.MainCpuShare;
        state.counters["peerLost"] = peer.Lost;
        state.counters["peerMaxDelayMs"] = peer.MaxDelayMs;
        state.counters["peerP99DelayMs"] = peer.P99DelayMs;
        state.counters["peerAppendsPerSecond"] = peer.AppendsPerSecond;
        state.counters["cpuVsPeer"] = peer.CpuShare > 0 ? ours.CpuShare / peer.CpuShare : 0;
        state.counters["mainCpuVsPeer"] = peer.MainCpuShare > 0 ? ours.MainCpuShare / peer.MainCpuShare : 0;

        // The same stream into CuteCom, when it can run here.
        std::string why = CuteComPeer::Missing();
        if (why.empty()) {
            PseudoTerminal pty;
            CuteComPeer cutecom;
            if (cutecom.Start(pty, why)) {
                double seconds = 0;
                const double share = StreamToCuteCom(pty, cutecom, duration, seconds);
                state.counters["cuteComCpuShare"] = share;
                // Longer than the stream: CuteCom did not keep up and the line backed up.
                state.counters["cuteComSeconds"] = seconds;
                if (share > 0) state.counters["cpuVsCuteCom"] = ours.CpuShare / share;
            }
        }
        if (!why.empty())
            std::fprintf(stderr, "BM_Stream57600: no comparison with CuteCom (%s)\n", why.c_str());
    }
}
BENCHMARK(BM_Stream57600)->Iterations(1)->Unit(benchmark::kSecond);

// The whole program's CPU share while its event loop runs `duration` seconds with nothing
// arriving.
double IdleShare(double duration)
{
    QCoreApplication::processEvents();
    const double before = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(duration * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    return (ProcessCpuSeconds() - before) / (static_cast<double>(wall.elapsed()) / 1000.0);
}

void BM_Idle(benchmark::State& state)
{
    const double duration = EnvSeconds("ZORVEK_IDLE_SECONDS", 10.0);
    for (auto _ : state) {
        double ours = 0, typing = 0, peer = 0;
        {
            PseudoTerminal pty;
            OurWindow window(pty);
            if (!pty.Ok() || !window.Open()) {
                state.SkipWithError("the window did not open a pseudo-terminal");
                return;
            }
            QElapsedTimer sinceStart;
            sinceStart.start();
            // Settle first: start-up's own work is not idling.
            IdleShare(1.0);
            typing = IdleShare(8.0);
            const double rest = std::chrono::duration<double>(TPaneEdit::kCaretRestAfter).count() + 0.5;
            const double left = rest - static_cast<double>(sinceStart.elapsed()) / 1000.0;
            if (left > 0) {
                std::fprintf(stderr, "BM_Idle: waiting %.1f s for the caret to rest\n", left);
                IdleShare(left);
            }
            ours = IdleShare(duration);
        }
        {
            PseudoTerminal pty;
            PlainTerminal plain(pty);
            IdleShare(1.0);
            peer = IdleShare(duration);
        }
        state.counters["idleCpuShare"] = ours;
        state.counters["typingCpuShare"] = typing;
        state.counters["peerIdleCpuShare"] = peer;
        if (peer > 0) state.counters["idleVsPeer"] = ours / peer;
    }
}
BENCHMARK(BM_Idle)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
