// The tuning display's cost in the running main window.
//
// BM_TuningDisplay: the main window with nothing received, its tuning display given a fake
// sound-card feed that gains one noise row (two carriers in it) every 50 ms, as a port
// delivers them, for ZORVEK_TUNING_SECONDS (10 by default): first with the display
// hidden, then shown. The rows are made before the run, so what is measured is the window:
// the display taking, colouring and drawing them. Counters: the process's share of one CPU
// with the display hidden (hiddenCpu) and shown (shownCpu), the display's own share
// (displayCpu = shown - hidden; the goal for the whole program with a sound-card port open
// is at most 0.03), times a second the display read the feed (readsPerSecond, 20 expected) and
// shownVsHidden = shownCpu / hiddenCpu.

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <sys/resource.h>

#include "support/cpuclock.h"
#include "support/fakeplatform.h"
#include "support/faketuningfeed.h"
#include "ui/main/mainform.h"
#include "ui/tuning/tuningdisplay.h"

namespace {

using namespace zorvek;

using benchkit::CpuSeconds;

double Seconds() { return benchkit::SecondsFromEnvironment("ZORVEK_TUNING_SECONDS"); }

struct Run {
    double CpuShare = 0;
    int Rows = 0;  // reads of the feed
};

// Feeds one row every 50 ms for `seconds`; the CPU share of the whole process meanwhile.
Run Feed(testkit::FakeTuningFeed& feed, const std::vector<std::vector<float>>& rows, double seconds)
{
    std::size_t next = 0;
    QTimer source;
    source.setTimerType(Qt::PreciseTimer);
    source.setInterval(50);
    QObject::connect(&source, &QTimer::timeout, [&] { feed.Push(rows[next++ % rows.size()]); });
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    const int takes0 = feed.Takes;
    const double cpu0 = CpuSeconds();
    source.start();
    loop.exec();
    Run r;
    r.CpuShare = (CpuSeconds() - cpu0) / seconds;
    r.Rows = feed.Takes - takes0;
    return r;
}

void BM_TuningDisplay(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zorvek.ini"));
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no settings file");
        return;
    }
    f.write("[Audio]\r\nTuningDisplay=OFF\r\n");
    f.close();
    testkit::FakePlatform platform;
    auto form = std::make_unique<TMainForm>(platform, ini);
    form->RunStartUp();
    form->resize(800, 560);
    form->show();
    QCoreApplication::processEvents();

    std::mt19937 random(1);
    std::vector<std::vector<float>> rows;
    for (int i = 0; i < 200; ++i) rows.push_back(testkit::NoiseRow(random, -85.0, {1275.0, 2125.0}, 20.0));
    testkit::FakeTuningFeed feed;
    TTuningDisplay& display = form->TuningDisplay();
    display.SetFeed(&feed);

    const double seconds = Seconds();
    Run hidden, shown;
    for (auto _ : state) {
        display.hide();
        hidden = Feed(feed, rows, seconds);
        display.show();
        shown = Feed(feed, rows, seconds);
    }
    display.SetFeed(nullptr);
    state.counters["hiddenCpu"] = hidden.CpuShare;
    state.counters["shownCpu"] = shown.CpuShare;
    state.counters["displayCpu"] = shown.CpuShare - hidden.CpuShare;
    state.counters["readsPerSecond"] = shown.Rows / seconds;
    if (hidden.CpuShare > 0) state.counters["shownVsHidden"] = shown.CpuShare / hidden.CpuShare;
}
BENCHMARK(BM_TuningDisplay)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
