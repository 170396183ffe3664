// Cost of the channel tree on a big network, on the whole road from the
// received bytes (reads of at most 255 bytes, each one event of the loop
// with the pending paints after it) into the tree of the shown main
// window: a list of many channels, a list with the users of every channel,
// one channel listed over and over, a new request emptying a big tree, the
// tree's memory per entry, entries nobody asked for, and a list past the
// tree's cap.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Debug.h"
#include "platform/Outline.h"
#include "tests/support/ScriptedResponder.h"
#include "widgets/BigText.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <string>
#include <vector>

namespace {

// A list entry of about 60 bytes, different for every n.
std::string ListEntry(int n)
{
    std::string line = ":irc.example.net 322 me #channel" + std::to_string(n) + " " + std::to_string(3 + n % 40) + " :";
    while (line.size() < 60)
        line += "talk about things ";
    line.resize(60);
    return line + "\r\n";
}

// A names reply of users users of channel n, a few of them with marks.
std::string NamesReply(int n, int users)
{
    std::string line = ":irc.example.net 353 me = #channel" + std::to_string(n) + " :";
    for (int u = 0; u < users; ++u) {
        line += u == 0 ? "@nick" : u == 1 ? "+nick" : "nick";
        line += std::to_string((n * 7 + u) % 100000);
        line += ' ';
    }
    return line + "\r\n";
}

// The stream as the socket delivers it: reads of up to 255 bytes.
std::vector<ShortString> Reads(const std::string& bytes)
{
    std::vector<ShortString> reads;
    for (size_t at = 0; at < bytes.size(); at += ShortString::MaxLength)
        reads.emplace_back(std::string_view(bytes).substr(at, ShortString::MaxLength));
    return reads;
}

std::string ListStream(int channels)
{
    std::string bytes = ":irc.example.net 321 me Channel :Users  Name\r\n";
    for (int i = 0; i < channels; ++i)
        bytes += ListEntry(i);
    return bytes + ":irc.example.net 323 me :End of /LIST\r\n";
}

std::string NamesStream(int channels, int users)
{
    std::string bytes;
    for (int i = 0; i < channels; ++i)
        bytes += NamesReply(i, users);
    return bytes + ":irc.example.net 366 me * :End of /NAMES list.\r\n";
}

// Counts the tree's repaints and the longest read event of a flood.
class FloodWatch : public QObject {
public:
    FloodWatch() { IRCForm->Outline1->viewport()->installEventFilter(this); }
    ~FloodWatch() override { IRCForm->Outline1->viewport()->removeEventFilter(this); }

    void Feed(const std::vector<ShortString>& reads)
    {
        for (const ShortString& read : reads) {
            QElapsedTimer event;
            event.start();
            IRCForm->ReceiveChunk(read);
            QCoreApplication::processEvents();
            longest = std::max(longest, event.nsecsElapsed());
        }
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

    int64_t paints = 0;
    qint64 longest = 0;
};

// The main window shown and past its first activation (which opens the
// connect dialog and would end a listing in progress).
void ShowMainWindow()
{
    IRCForm->show();
    IRCForm->activateWindow();
    for (int i = 0; i < 10 && !FormInitialised; ++i)
        QCoreApplication::processEvents();
    if (!FormInitialised)
        IRCForm->FormActivate();
    QCoreApplication::processEvents();
}

// A new request: the button's handler.
void NewRequest(bool names)
{
    IRCForm->AllRB->setChecked(true);
    IRCForm->ckWNames->setChecked(names);
    IRCForm->ListGroupButtonClick();
}

void Prepare(ScriptedResponder& boxes)
{
    DebugBox->BigText1->Clear();
    ReceiveRemainder.clear();
    boxes.boxes.clear();
    QCoreApplication::processEvents();
}

// The end reply took the hourglass away (its box, after a few floods in a
// row, turns into a line of the system pane).
bool EndSeen()
{
    return QGuiApplication::overrideCursor() == nullptr;
}

// Floods the shown tree with the reads of one request, a new request each
// round, and checks that the tree ended with the entries expected.
void FloodTheTree(benchmark::State& state, const std::vector<ShortString>& reads, bool names, int entries)
{
    ScriptedResponder boxes;
    ShowMainWindow();
    FloodWatch watch;
    int floods = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NewRequest(names);
        Prepare(boxes);
        state.ResumeTiming();
        watch.Feed(reads);
        ++floods;
    }
    if (IRCForm->Outline1->ItemCount() != entries || !EndSeen())
        state.SkipWithError("the tree is not complete or its end was not seen");
    state.counters["tree_paints_per_flood"] = double(watch.paints) / floods;
    state.counters["longest_read_ms"] = double(watch.longest) / 1e6;
}

void ListOfManyChannels(benchmark::State& state)
{
    const int channels = int(state.range(0));
    FloodTheTree(state, Reads(ListStream(channels)), false, channels);
    state.SetItemsProcessed(state.iterations() * channels);
}
BENCHMARK(ListOfManyChannels)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void ListWithNames(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const int users = int(state.range(1));
    FloodTheTree(state, Reads(ListStream(channels) + NamesStream(channels, users)), true, channels * (users + 1));
    state.SetItemsProcessed(state.iterations() * channels);
}
BENCHMARK(ListWithNames)->Args({5000, 20})->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A server that lists one channel over and over: the tree keeps its first
// entry, and the names go under it.
void RepeatedEntriesOfOneChannel(benchmark::State& state)
{
    const int64_t entries = state.range(0);
    std::string bytes = ":irc.example.net 321 me Channel :Users  Name\r\n";
    for (int64_t i = 0; i < entries; ++i)
        bytes += ":irc.example.net 322 me #flood 5 :again\r\n";
    bytes += ":irc.example.net 323 me :End of /LIST\r\n";
    bytes += ":irc.example.net 353 me = #flood :a b c\r\n:irc.example.net 366 me * :End of /NAMES list.\r\n";
    FloodTheTree(state, Reads(bytes), true, 4);
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(RepeatedEntriesOfOneChannel)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A new request while a big tree is shown (and one channel expanded):
// the tree is emptied and the window repainted.
void NewRequestEmptiesABigTree(benchmark::State& state)
{
    const std::vector<ShortString> reads = Reads(ListStream(int(state.range(0))) + NamesStream(100, 20));
    ScriptedResponder boxes;
    ShowMainWindow();
    for (auto _ : state) {
        state.PauseTiming();
        NewRequest(true);
        Prepare(boxes);
        for (const ShortString& read : reads)
            IRCForm->ReceiveChunk(read);
        IRCForm->Outline1->ShowPending();
        QCoreApplication::processEvents();
        IRCForm->Outline1->expand(IRCForm->Outline1->model()->index(0, 0));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        NewRequest(false);
        QCoreApplication::processEvents();
    }
    if (IRCForm->Outline1->ItemCount() != 0 || IRCForm->Outline1->model()->rowCount() != 0)
        state.SkipWithError("the tree was not emptied");
}
BENCHMARK(NewRequestEmptiesABigTree)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(10);

// Bytes the heap has handed out, large blocks (which it maps on their own)
// included.
size_t HeapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// The heap a tree of its own takes for range(0) channel entries, the
// view's layout of its rows included, beyond the bytes of the texts.
void MemoryPerEntry(benchmark::State& state)
{
    const int channels = int(state.range(0));
    double perEntry = 0;
    double textPerEntry = 0;
    for (auto _ : state) {
        TOutline tree;
        tree.setUniformRowHeights(true);
        tree.resize(601, 297);
        tree.show();
        QCoreApplication::processEvents();
        const size_t before = HeapInUse();
        size_t textBytes = 0;
        for (int i = 0; i < channels; ++i) {
            const ShortString text("#channel" + std::to_string(i) + " (17) :  talk about things talk ");
            textBytes += size_t(text.length());
            tree.AddFirstLevel(text);
        }
        tree.ShowPending();
        QCoreApplication::processEvents();
        // The view lays its rows out before it reports where the last one is.
        if (!tree.visualRect(tree.model()->index(channels - 1, 0)).isValid())
            state.SkipWithError("the last entry has no place in the view");
        const size_t after = HeapInUse();
        perEntry = (double(after - before) - double(textBytes)) / channels;
        textPerEntry = double(textBytes) / channels;
    }
    state.counters["bytes_per_entry_beyond_text"] = perEntry;
    state.counters["text_bytes_per_entry"] = textPerEntry;
}
BENCHMARK(MemoryPerEntry)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A flood of list entries fed in slices, so the stream itself never sits
// in memory: from entry first to entry first + entries - 1.
void FeedListEntries(FloodWatch& watch, int first, int entries)
{
    constexpr int Slice = 10000;
    for (int at = first; at < first + entries; at += Slice) {
        std::string bytes;
        for (int n = at; n < std::min(at + Slice, first + entries); ++n)
            bytes += ListEntry(n);
        watch.Feed(Reads(bytes));
    }
}

bool CutSaid()
{
    const TBigText& system = *IRCForm->BigText2;
    for (int32_t i = 0; i < system.Count(); ++i)
        if (system.LineText(i).view().starts_with("*** The channel list was cut"))
            return true;
    return false;
}

// A list of range(0) entries, asked for when range(1) is 1, longer than
// the tree's cap: asked for, the tree stops at the cap with its system
// line and the rest costs no memory; nobody asked, the tree stays empty
// and the heap flat (what grows is the traffic log, up to its line limit).
void ListPastTheCap(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const bool asked = state.range(1) == 1;
    ScriptedResponder boxes;
    ShowMainWindow();
    FloodWatch watch;
    double growth = 0;
    double growthAfterCap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NewRequest(false);
        ListingChannels = asked;
        Prepare(boxes);
        IRCForm->BigText2->Clear();
        const size_t before = HeapInUse();
        state.ResumeTiming();
        FeedListEntries(watch, 0, MaxChannelTreeEntries);
        const size_t atCap = HeapInUse();
        FeedListEntries(watch, MaxChannelTreeEntries, entries - MaxChannelTreeEntries);
        watch.Feed(Reads(":irc.example.net 323 me :End of /LIST\r\n"));
        growth = double(HeapInUse()) - double(before);
        growthAfterCap = double(HeapInUse()) - double(atCap);
    }
    if (IRCForm->Outline1->ItemCount() != (asked ? MaxChannelTreeEntries : 0) || CutSaid() != asked)
        state.SkipWithError(asked ? "the tree did not stop at the cap with its system line"
                                  : "entries nobody asked for went into the tree");
    state.counters["tree_entries"] = IRCForm->Outline1->ItemCount();
    state.counters["heap_growth_mb"] = growth / 1e6;
    state.counters["heap_growth_after_cap_mb"] = growthAfterCap / 1e6;
    state.counters["longest_read_ms"] = double(watch.longest) / 1e6;
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(ListPastTheCap)
    ->ArgNames({"entries", "asked"})
    ->Args({300000, 1})
    ->Args({3000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
