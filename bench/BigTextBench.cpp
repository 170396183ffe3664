// Cost of the text view's line appends: without drawing, with the repaint
// flag on a shown pane, at the store's limit where every 200th add purges,
// and the memory one stored line takes; the wrapped pane's appends, its
// wrapping anew after a resize and a search through a full store.
#include "platform/Fonts.h"
#include "widgets/BigText.h"
#include "widgets/TextSearch.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A line of 80 characters, different for every n.
ShortString Line(int64_t n)
{
    std::string text = "<nick" + std::to_string(n % 1000) + "> ";
    while (text.size() < 80)
        text += "the quick brown fox jumps over the lazy dog ";
    text.resize(80);
    return ShortString(std::string_view(text));
}

// A thousand such lines made once, so that making them costs nothing in the loops.
const ShortString& Sample(int64_t n)
{
    static const std::vector<ShortString> lines = [] {
        std::vector<ShortString> all;
        for (int i = 0; i < 1000; ++i)
            all.push_back(Line(i));
        return all;
    }();
    return lines[size_t(n % 1000)];
}

// The main window's dialog pane: 517 x 225, "Courier" 13 pixels, both bars.
std::unique_ptr<TBigText> Pane(bool shown)
{
    auto view = std::make_unique<TBigText>();
    QFont courier("Courier");
    courier.setPixelSize(13);
    view->SetFont(courier);
    view->SetScrollBars(ssBoth);
    view->resize(517, 225);
    if (shown) {
        view->show();
        QApplication::processEvents();
    }
    return view;
}

void AddLineWithoutRepaint(benchmark::State& state)
{
    auto view = Pane(false);
    int64_t n = 0;
    for (auto _ : state) {
        if (view->Count() == TBigList::MaxItems) {
            state.PauseTiming();
            view->Clear();
            state.ResumeTiming();
        }
        view->AddLine(Sample(n++), clBlack, clWhite, false);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AddLineWithoutRepaint);

// Lines arrive in bursts (one read from the server gives a few); the
// pending paints run after each burst, as the event loop would.
void AddLineWithRepaint(benchmark::State& state)
{
    auto view = Pane(true);
    const int64_t burst = state.range(0);
    int64_t n = 0;
    for (auto _ : state) {
        if (view->Count() == TBigList::MaxItems) {
            state.PauseTiming();
            view->Clear();
            state.ResumeTiming();
        }
        view->AddLine(Sample(n), clBlue, clWhite, true);
        if (++n % burst == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AddLineWithRepaint)->Arg(1)->Arg(8)->Arg(64)->Arg(1024)->ArgName("burst");

// Styled lines into the view, the pending paints run after every burst of
// range(0) lines; a full store starts again empty.
template <typename LineOf>
void AddStyledLines(benchmark::State& state, TBigText& view, LineOf line)
{
    const int64_t burst = state.range(0);
    int64_t n = 0;
    for (auto _ : state) {
        if (view.Count() == TBigList::MaxItems) {
            state.PauseTiming();
            view.Clear();
            state.ResumeTiming();
        }
        view.AddStyledLine(line(n), clBlue, clWhite, tjLeft, 0);
        if (++n % burst == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}

// The dialog pane's way in: every message is a styled line.
void AddStyledLine(benchmark::State& state)
{
    AddStyledLines(state, *Pane(true), Sample);
}
BENCHMARK(AddStyledLine)->Arg(1)->Arg(8)->Arg(64)->ArgName("burst");

// The dialog pane as the program sets it: lines wrapped to its width, the
// rows after the first under the nick column. Its lines of about 90
// characters take two rows each.
std::unique_ptr<TBigText> WrappedPane(bool shown)
{
    auto view = Pane(false);
    view->SetWordWrap(true);
    view->SetWrapIndent(12);
    if (shown) {
        view->show();
        QApplication::processEvents();
    }
    return view;
}

ShortString DialogLine(int64_t n)
{
    return ShortString("[nick     ] ") + Sample(n);
}

void AddWrappedStyledLine(benchmark::State& state)
{
    AddStyledLines(state, *WrappedPane(true), DialogLine);
}
BENCHMARK(AddWrappedStyledLine)->Arg(1)->Arg(8)->Arg(64)->ArgName("burst");

// A full wrapped pane resized between 640 and 1,000 pixels wide: the time
// from the resize to its first painted frame, the lines wrapped anew.
void RewrapFullPaneAfterResize(benchmark::State& state)
{
    auto view = WrappedPane(true);
    for (int32_t i = 0; i < TBigList::MaxItems; ++i)
        view->AddLine(DialogLine(i), clBlue, clWhite, i + 1 == TBigList::MaxItems);
    view->resize(640, 300);
    QApplication::processEvents();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        view->resize(wide ? 1000 : 640, 300);
        view->viewport()->repaint();
    }
    state.counters["lines"] = view->Count();
}
BENCHMARK(RewrapFullPaneAfterResize)->Unit(benchmark::kMillisecond);

// A search through a full store for a text no line holds, letter case
// ignored: every line is read.
void SearchFullStore(benchmark::State& state)
{
    auto view = Pane(false);
    for (int32_t i = 0; i < TBigList::MaxItems; ++i)
        view->AddLine(DialogLine(i), clBlue, clWhite, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindInLines(view->Lines(), QStringLiteral("Nowhere To Be Found"), 0, false));
    state.counters["lines"] = view->Count();
}
BENCHMARK(SearchFullStore)->Unit(benchmark::kMillisecond);

// The store is full: each add beyond it purges the 200 oldest lines once
// in 200 adds. Argument: the repaint flag.
void AddLineToFullStore(benchmark::State& state)
{
    const bool repaint = state.range(0) != 0;
    auto view = Pane(repaint);
    for (int32_t i = 0; i < TBigList::MaxItems; ++i)
        view->AddLine(Sample(i), clBlack, clWhite, false);
    int64_t n = 0;
    for (auto _ : state) {
        view->AddLine(Sample(n), clBlack, clWhite, repaint);
        if (repaint && ++n % 8 == 0)
            QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AddLineToFullStore)->Arg(0)->Arg(1)->ArgName("repaint");

// Heap bytes per stored line of 80 characters, everything counted: the
// text, its record and both stores' references.
void MemoryPerLine(benchmark::State& state)
{
    double perLine = 0;
    for (auto _ : state) {
        auto view = Pane(false);
        const size_t before = mallinfo2().uordblks;
        for (int32_t i = 0; i < TBigList::MaxItems; ++i)
            view->AddLine(Sample(i), clBlack, clWhite, false);
        const size_t after = mallinfo2().uordblks;
        perLine = double(after - before) / TBigList::MaxItems;
    }
    state.counters["bytes_per_line"] = perLine;
    state.counters["bytes_per_text_byte"] = perLine / 80;
}
BENCHMARK(MemoryPerLine)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RegisterFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
