// Paint cost of the LED gadget: one whole picture rendered into an image.
#include "widgets/Ledgadgt.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

void Paint(benchmark::State& state, TLEDGadget& gadget)
{
    QImage target(gadget.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        gadget.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

// The main window's clock: five cells, unlit segments hidden.
void MainWindowClock(benchmark::State& state)
{
    TLEDClock clock;
    clock.SetBackColor(clBtnFace);
    clock.SetUnlitColor(clBtnFace);
    clock.SetLitColor(clBlack);
    clock.SetShowSeconds(false);
    clock.SetDrawOnScreen(state.range(0) != 0);
    Paint(state, clock);
}
BENCHMARK(MainWindowClock)->Arg(0)->Arg(1)->ArgName("on screen");

// A large board: 4 rows of 32 cells, segment size 5, every unlit segment shown.
void FullBoard(benchmark::State& state)
{
    TLEDGadget gadget;
    gadget.SetDrawMode(state.range(0) ? dmLine : dmPolygon);
    gadget.SetLayout(4, 32, 5);
    gadget.SetText(QString("THE QUICK BROWN FOX JUMPS OVER 1.5,2:3 ").repeated(4));
    Paint(state, gadget);
}
BENCHMARK(FullBoard)->Arg(0)->Arg(1)->ArgName("lines");

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
