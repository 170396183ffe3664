// Cost of the traffic pipeline: splitting one server line into tokens, and
// the whole road of a burst of channel talk from received bytes to the
// traffic log and the dialog pane of the shown main window.
#include "ServerReads.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Debug.h"
#include "irc/Conversations.h"
#include "irc/Protocol.h"
#include "widgets/BigText.h"

#include <QCoreApplication>
#include <malloc.h>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// A channel message of `length` bytes (80 unless given), different for every n.
std::string Message(int n, size_t length = 80, const std::string& channel = "#chat")
{
    std::string line = ":nick" + std::to_string(n % 500) + "!~user@host" + std::to_string(n % 97) +
                       ".example.net PRIVMSG " + channel + " :";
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

// A dialog pane line's text after its nick column (and the time before it).
std::string_view afterNickColumn(std::string_view line)
{
    const size_t end = line.find("] ");
    return end == std::string_view::npos ? line : line.substr(end + 2);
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
        if (!Message(messages - dialog.Count() + i).ends_with(afterNickColumn(dialog.LineText(i).view())))
            return state.SkipWithError("the dialog pane lost or reordered a message");
    if (!dialog.Following() || dialog.LastShownLine() != dialog.Count() - 1)
        state.SkipWithError("the dialog pane does not end with the last message");
    state.SetItemsProcessed(state.iterations() * messages);
    state.counters["dialog_lines"] = dialog.Count();
}
BENCHMARK(ReceivedBurstToPanes)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

constexpr int Channels = 20;

std::string ChannelOfMessage(int n)
{
    return "#chat" + std::to_string(n % Channels);
}

// The user in twenty channels, #chat0 shown.
TConversations& JoinTwentyChannels()
{
    TConversations& all = IRCForm->Conversations();
    all.CloseAll();
    IRCForm->Topic->clear();
    IRCForm->BigText1->Clear();
    for (int c = 0; c < Channels; ++c)
        IRCForm->ReceiveChunk(":" + CurrentNick + "!~me@host JOIN :" + ShortString(ChannelOfMessage(c)) + "\r\n");
    return all;
}

// The same burst spread over twenty joined channels, one of them shown;
// the others keep their messages in their conversations. With range(1) = 1
// every conversation also writes its log (the default), with 0 none does.
void ReceivedBurstOverTwentyChannels(benchmark::State& state)
{
    const int messages = int(state.range(0));
    IRCForm->Conversations().Logs().SetEnabled(state.range(1) != 0);
    std::string bytes;
    for (int i = 0; i < messages; ++i)
        bytes += Message(i, 80, ChannelOfMessage(i)) + "\r\n";
    const std::vector<ShortString> reads = SocketReads(bytes);
    IRCForm->show();
    TConversations& all = JoinTwentyChannels();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        for (int c = 0; c < all.Count(); ++c)
            all.Pane(all.At(c)).Clear();
        DebugBox->BigText1->Clear();
        ReceiveRemainder.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ReceiveReads(reads);
    }
    // Each conversation ends with the last message of its channel.
    for (int c = 0; c < Channels; ++c) {
        const TBigText& pane = all.Pane(*all.Find(ChannelOfMessage(c)));
        const int last = messages - Channels + c;
        if (pane.Count() == 0 || !Message(last, 80, ChannelOfMessage(c)).ends_with(afterNickColumn(pane.LineText(pane.Count() - 1).view())))
            return state.SkipWithError("a conversation lost its last message");
    }
    state.SetItemsProcessed(state.iterations() * messages);
    state.counters["shown_lines"] = IRCForm->BigText1->Count();
}
BENCHMARK(ReceivedBurstOverTwentyChannels)
    ->ArgNames({"messages", "logs"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// What a log costs each message by itself: its line made and appended,
// and written out as it would be within the second; the messages of one
// channel, or spread over twenty.
void LoggedMessages(benchmark::State& state)
{
    const int messages = int(state.range(0));
    std::vector<std::string> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back(Message(i).substr(Message(i).find(" :") + 2));
    std::vector<std::string> channels;
    for (int c = 0; c < state.range(1); ++c)
        channels.push_back(ChannelOfMessage(c));
    TConversationLogs logs([](const QString&) {});
    for (auto _ : state) {
        for (int i = 0; i < messages; ++i)
            logs.Append("bench", channels[size_t(i) % channels.size()], [&](QByteArray& to) {
                AppendLogLine(to, {TSpeech::Message, "nick", texts[size_t(i) % texts.size()], false});
            });
        logs.WriteAll();
    }
    state.SetItemsProcessed(state.iterations() * messages);
}
BENCHMARK(LoggedMessages)
    ->ArgNames({"messages", "channels"})
    ->Args({100000, 1})
    ->Args({100000, Channels})
    ->Unit(benchmark::kMillisecond);

// Showing a conversation that holds 65,000 lines (hidden ones kept whole
// here), up to its first paint; one iteration is one switch there and one
// back to a small conversation.
void SwitchToAFullConversation(benchmark::State& state)
{
    const int32_t kept = TConversations::HiddenLines;
    TConversations::HiddenLines = TBigList::MaxItems;
    IRCForm->show();
    TConversations& all = JoinTwentyChannels();
    TConversation& full = all.At(1);
    for (int i = 0; i < 65000; ++i)
        AddDialogLines(*IRCForm, all.Pane(full), "nick", ShortString("line " + std::to_string(i)));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        all.Show(full);
        QCoreApplication::processEvents();
        all.Show(all.At(0));
        QCoreApplication::processEvents();
    }
    all.Show(full);
    if (IRCForm->BigText1->Count() != 65000)
        state.SkipWithError("the conversation lost lines on the way");
    TConversations::HiddenLines = kept;
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(SwitchToAFullConversation)->Unit(benchmark::kMicrosecond);

// The heap that twenty channels take once every one is full: each hidden
// conversation at its capacity, the shown pane at the most it holds, every
// line a wrapped row of a full-width message (62 characters) or, with
// range(0) = 1, the longest row a wide pane can hold (255 bytes).
void TwentyFullChannelsMemory(benchmark::State& state)
{
    const std::string text(state.range(0) ? 243 : 50, 'x');
    IRCForm->show();
    for (auto _ : state) {
        state.PauseTiming();
        TConversations& all = JoinTwentyChannels();
        IRCForm->BigText1->Clear();
        QCoreApplication::processEvents();
        const size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        for (int c = 0; c < Channels; ++c) {
            TBigText& pane = all.Pane(all.At(c));
            const int rows = &all.At(c) == all.Shown() ? TBigList::MaxItems : TConversations::HiddenLines + 200;
            for (int i = 0; i < rows; ++i)
                pane.AddLine(ShortString("[nick     ] " + text), clBlue, clWhite, false);
        }
        state.PauseTiming();
        state.counters["MiB"] = double(mallinfo2().uordblks - before) / (1024 * 1024);
        state.counters["lines"] = [&] {
            int32_t lines = 0;
            for (int c = 0; c < Channels; ++c)
                lines += all.Pane(all.At(c)).Count();
            return lines;
        }();
        state.ResumeTiming();
    }
}
BENCHMARK(TwentyFullChannelsMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
