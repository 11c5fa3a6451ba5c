// The window's own figures: one animation frame, the listing reaching Memo2,
// and a click on "计算" until Memo2 shows the report. Needs a QApplication,
// so this file also holds the benchmarks' main().
#include "window/tform1.h"
#include "platform/canvas.h"
#include "views/mode_shape.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

struct SilentSeam : platform::UiSeam {
    void messageBox(const QString&) override {}
    void screenCentredBox(const QString&) override {}
    bool questionBox(const QString&) override { return false; }
    void errorBox(const QString&) override {}
    bool execute(platform::FileDialog&) override { return false; }
};

} // namespace

static void BM_AnimationFrame(benchmark::State& state)
{
    const int stories = static_cast<int>(state.range(0));
    std::vector<double> components(stories + 1);
    for (int i = 1; i <= stories; ++i)
        components[i] = std::sin(3.0 * i / stories);
    platform::Canvas image1(180, 300);
    int amplitude = 0;
    for (auto _ : state) {
        views::drawModeShape(image1, components, stories, amplitude);
        amplitude = (amplitude + 5) % 55;
    }
}
BENCHMARK(BM_AnimationFrame)->Arg(4)->Arg(100)->Unit(benchmark::kMicrosecond);

static void BM_WindowCalculateAndListing(benchmark::State& state)
{
    QDir::setCurrent(QStringLiteral(MDOF_SOURCE_DIR "/examples"));
    Workspace ws;
    SilentSeam seam;
    auto* form = new TForm1(ws, seam);
    form->show();
    const bool listing = state.range(0) == 1;
    if (listing)
        form->Button2->click();
    for (auto _ : state) {
        if (listing)
            form->Button5->click(); // 1000 lines into Memo2
        else
            form->Button2->click(); // the default model, report into Memo2
        QApplication::processEvents();
    }
    state.counters["memo_lines"] = form->memoLines().size();
    delete form;
}
BENCHMARK(BM_WindowCalculateAndListing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
