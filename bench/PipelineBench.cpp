// Cost of the traffic pipeline: splitting one server line into tokens, and
// the whole road of a burst of channel talk from received bytes to the
// traffic log and the dialog pane of the shown main window.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Debug.h"
#include "widgets/BigText.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// A channel message of about 80 bytes, different for every n.
std::string Message(int n)
{
    std::string line = ":nick" + std::to_string(n % 500) + "!~user@host" + std::to_string(n % 97) +
                       ".example.net PRIVMSG #chat :";
    while (line.size() < 80)
        line += "the quick brown fox jumps over the lazy dog ";
    line.resize(80);
    return line;
}

void SplitPrivmsg(benchmark::State& state)
{
    std::vector<ShortString> lines;
    for (int i = 0; i < 1000; ++i)
        lines.emplace_back(Message(i));
    std::array<ShortString, 101> tokens;
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SplitServerLine(lines[n++ % lines.size()], tokens));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * 80);
}
BENCHMARK(SplitPrivmsg);

// The burst as the socket delivers it: reads of up to 255 bytes.
std::vector<ShortString> Burst(int messages)
{
    std::string bytes;
    for (int i = 0; i < messages; ++i)
        bytes += Message(i) + "\r\n";
    std::vector<ShortString> reads;
    for (size_t at = 0; at < bytes.size(); at += ShortString::MaxLength)
        reads.emplace_back(std::string_view(bytes).substr(at, ShortString::MaxLength));
    return reads;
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
        for (const ShortString& read : reads) {
            IRCForm->ReceiveChunk(read);
            QCoreApplication::processEvents();
        }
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
