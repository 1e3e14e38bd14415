// The whole program's cost with a sound-card port open, beside the same window on the loop
// plug.
//
// BM_SoundCardPort: a PulseAudio server started here (null sink "rx"), the main window on
// COM1=audio:rx.monitor,rx with its tuning display shown, for ZORVEK_SOUNDPORT_SECONDS (10 by
// default) each: nothing received (idleCpu), then a minimodem transmission played into the
// sink the port listens to (receivingCpu, receivedChars: what reached the receive pane); then
// the same window on COM1=loop, idle (loopIdleCpu). Each figure is the process's share of one
// CPU; the goal for the sound-card port idle with the waterfall shown is at most 0.03.

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <sys/resource.h>

#include "support/cpuclock.h"
#include "support/childprocess.h"
#include "support/fakeplatform.h"
#include "support/pulseserver.h"
#include "ui/main/mainform.h"
#include "ui/widgets/paneedit.h"

namespace {

using namespace zorvek;

using benchkit::CpuSeconds;

double Seconds() { return benchkit::SecondsFromEnvironment("ZORVEK_SOUNDPORT_SECONDS"); }

// The process's CPU share while the window's event loop runs for `seconds`.
double CpuShareFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    const double cpu0 = CpuSeconds();
    loop.exec();
    return (CpuSeconds() - cpu0) / seconds;
}

std::unique_ptr<TMainForm> OpenWindow(testkit::FakePlatform& platform, const QString& ini, const char* port)
{
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write("[TX Control]\r\nComPort=1\r\nTXEnabled=OFF\r\n[Settings]\r\nCode=BAUDOT\r\nRate=45\r\n[Keying]\r\nPTT=NONE\r\n"
            "[Audio]\r\nTuningDisplay=ON\r\n[Ports]\r\nCOM1=");
    f.write(port);
    f.write("\r\n");
    f.close();
    auto form = std::make_unique<TMainForm>(platform, ini);
    form->RunStartUp();
    form->resize(800, 560);
    form->show();
    QCoreApplication::processEvents();
    return form;
}

void BM_SoundCardPort(benchmark::State& state)
{
    using testkit::FindProgram;
    for (const char* p : {"pulseaudio", "paplay", "minimodem"}) {
        if (FindProgram(p).empty()) {
            state.SkipWithError((std::string(p) + " is not installed").c_str());
            return;
        }
    }
    testkit::PulseServer server({"rx"});
    if (!server.Ready()) {
        state.SkipWithError(server.Why().c_str());
        return;
    }
    const double seconds = Seconds();
    // Enough text for the whole receiving run at 45 Bd (about six characters a second).
    const std::string text = server.Dir().File("text"), wav = server.Dir().File("rtty.wav");
    {
        std::ofstream out(text, std::ios::binary);
        for (int i = 0; i * 40 < seconds * 7 + 40; ++i) out << "CQ CQ DE W1AW W1AW PSE K RYRYRYRYRYRY\r\n";
    }
    if (testkit::RunProgram({FindProgram("minimodem"), "--tx", "-R", "48000", "-M", "2125", "-S", "2295", "-f", wav,
                             "rtty"},
                            nullptr, text) != 0) {
        state.SkipWithError("minimodem could not make the recording");
        return;
    }

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zorvek.ini"));
    testkit::FakePlatform platform;
    double idle = 0, receiving = 0, loopIdle = 0;
    std::size_t received = 0;
    for (auto _ : state) {
        {
            auto form = OpenWindow(platform, ini, "audio:rx.monitor,rx");
            idle = CpuShareFor(seconds);
            testkit::ChildProcess player;
            player.Start({FindProgram("paplay"), "--device=rx", wav});
            receiving = CpuShareFor(seconds);
            player.Kill();
            if (auto* memo = form->findChild<TPaneEdit*>(QStringLiteral("ReceiveMemo")))
                received = static_cast<std::size_t>(memo->toPlainText().size());
        }
        auto form = OpenWindow(platform, ini, "loop");
        loopIdle = CpuShareFor(seconds);
    }
    state.counters["idleCpu"] = idle;
    state.counters["receivingCpu"] = receiving;
    state.counters["loopIdleCpu"] = loopIdle;
    state.counters["receivedChars"] = static_cast<double>(received);
}
BENCHMARK(BM_SoundCardPort)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
