// Cost of the traffic pipeline: splitting one server line into tokens, and
// the whole road of a burst of channel talk from received bytes to the
// traffic log and the dialog pane of the shown main window.
#include "ServerReads.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Debug.h"
#include "irc/Protocol.h"
#include "widgets/BigText.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// A channel message of `length` bytes (80 unless given), different for every n.
std::string Message(int n, size_t length = 80)
{
    std::string line = ":nick" + std::to_string(n % 500) + "!~user@host" + std::to_string(n % 97) +
                       ".example.net PRIVMSG #chat :";
    while (line.size() < length)
        line += "the quick brown fox jumps over the lazy dog ";
    line.resize(length);
    return line;
}

// Messages of 80 bytes, and of 500 as the protocol allows.
void SplitPrivmsg(benchmark::State& state)
{
    const size_t length = size_t(state.range(0));
    std::vector<LineString> lines;
    for (int i = 0; i < 1000; ++i)
        lines.emplace_back(Message(i, length));
    std::array<LineString, 101> tokens;
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SplitServerLine(lines[n++ % lines.size()], tokens));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(length));
}
BENCHMARK(SplitPrivmsg)->Arg(80)->Arg(500);

// The burst as the socket delivers it: reads of up to 255 bytes.
std::vector<ShortString> Burst(int messages)
{
    std::string bytes;
    for (int i = 0; i < messages; ++i)
        bytes += Message(i) + "\r\n";
    return SocketReads(bytes);
}

// Each read is one event of the loop; the panes' pending paints run after
// it, as they would before the next read.
void ReceivedBurstToPanes(benchmark::State& state)
{
    const int messages = int(state.range(0));
    const std::vector<ShortString> reads = Burst(messages);
    IRCForm->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        IRCForm->BigText1->Clear();
        DebugBox->BigText1->Clear();
        ReceiveRemainder.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ReceiveReads(reads);
    }
    // The panes keep the newest messages, as many as they hold, in order,
    // and show the last one in their last row.
    const TBigText& log = *DebugBox->BigText1;
    const TBigText& dialog = *IRCForm->BigText1;
    for (int32_t i = 0; i < log.Count(); ++i)
        if (log.LineText(i) != ShortString(Message(messages - log.Count() + i)))
            return state.SkipWithError("the traffic log lost or reordered a message");
    for (int32_t i = 0; i < dialog.Count(); ++i)
        if (!Message(messages - dialog.Count() + i).ends_with(dialog.LineText(i).view().substr(12)))
            return state.SkipWithError("the dialog pane lost or reordered a message");
    if (dialog.VPos() + dialog.VisibleRows() != dialog.Count())
        state.SkipWithError("the dialog pane does not end with the last message");
    state.SetItemsProcessed(state.iterations() * messages);
    state.counters["dialog_lines"] = dialog.Count();
}
BENCHMARK(ReceivedBurstToPanes)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
