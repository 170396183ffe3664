// Cost of a crowded channel's user list on the shown main window: a names
// burst from the socket's reads to the painted list, and joins and quits
// against lists of up to thousands.
#include "ServerReads.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Debug.h"
#include "irc/Conversations.h"
#include "irc/UserList.h"
#include "widgets/BigText.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>

namespace {

void Receive(const ShortString& line)
{
    int16_t count = 0;
    IRCForm->AnalystServerInput(line, TokenTable, count);
}

// Nicks as a server lists them: in no particular order, mixed case.
std::vector<ShortString> Crowd(int users)
{
    std::vector<ShortString> nicks;
    for (int i = 0; i < users; ++i)
        nicks.emplace_back((i % 3 ? "user" : "User") + std::to_string(i));
    std::shuffle(nicks.begin(), nicks.end(), std::mt19937(7));
    return nicks;
}

void ShowEmptyWindow()
{
    IRCForm->show();
    IRCForm->ListBox1->clear();
    IRCForm->BigText2->Clear();
    QCoreApplication::processEvents();
}

// The names of a channel as a server sends them: reply 353 lines of at
// most 500 bytes, then 366. Some users have ranks: operators, voiced
// users and, from a server that lists every rank, both.
std::string NamesLines(int users, const std::string& channel)
{
    const std::string start = ":irc.example.net 353 me = " + channel + " :";
    std::string bytes, line = start;
    int listed = 0;
    for (const ShortString& nick : Crowd(users)) {
        const std::string_view marks = ++listed % 20 == 0 ? "@+" : listed % 10 == 0 ? "@" : listed % 7 == 0 ? "+" : "";
        if (line.size() + marks.size() + size_t(nick.length()) + 1 > 500 - 2) {
            bytes += line + "\r\n";
            line = start;
        }
        if (line.size() > start.size())
            line += ' ';
        line += marks;
        line += nick.view();
    }
    return bytes + line + "\r\n:irc.example.net 366 me " + channel + " :End of NAMES list\r\n";
}

// Those of a channel of range(0) users, cut into the reads of the socket.
std::vector<ShortString> NamesReads(int users)
{
    return SocketReads(NamesLines(users, "#chat"));
}

// The whole road of the burst, up to the list laid out and painted.
void NamesBurstIntoUserList(benchmark::State& state)
{
    const std::vector<ShortString> reads = NamesReads(int(state.range(0)));
    ShowEmptyWindow();
    IRCForm->Topic->setEditText(QStringLiteral("#chat"));
    ListingChannels = false;
    for (auto _ : state) {
        state.PauseTiming();
        IRCForm->ListBox1->clear();
        DebugBox->BigText1->Clear();
        ReceiveRemainder.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ReceiveReads(reads);
    }
    if (IRCForm->ListBox1->count() != state.range(0))
        state.SkipWithError("nicks are missing from the list");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(NamesBurstIntoUserList)->Arg(5000)->Unit(benchmark::kMillisecond);

// The login of a user in many crowded channels: the joins' echoes and the
// names of range(0) channels of range(1) users each, one of them shown and
// the others filling their conversations' lists.
void NamesOfManyChannelsAtLogin(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const int users = int(state.range(1));
    ShowEmptyWindow();
    std::string bytes;
    for (int c = 0; c < channels; ++c) {
        const std::string channel = "#crowd" + std::to_string(c);
        bytes += ":" + std::string(CurrentNick.view()) + "!~me@host.example.net JOIN :" + channel + "\r\n" +
                 NamesLines(users, channel);
    }
    const std::vector<ShortString> reads = SocketReads(bytes);
    ListingChannels = false;
    for (auto _ : state) {
        state.PauseTiming();
        IRCForm->Conversations().CloseAll();
        IRCForm->Topic->clear();
        IRCForm->ListBox1->clear();
        IRCForm->BigText2->Clear();
        DebugBox->BigText1->Clear();
        ReceiveRemainder.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ReceiveReads(reads);
    }
    TConversations& all = IRCForm->Conversations();
    if (all.Count() != channels)
        return state.SkipWithError("a channel has no conversation");
    for (int c = 0; c < channels; ++c)
        if (all.Users(all.At(c))->count() != users + 1)
            return state.SkipWithError("nicks are missing from a channel's list");
    state.SetItemsProcessed(state.iterations() * channels * users);
}
BENCHMARK(NamesOfManyChannelsAtLogin)->Args({50, 1000})->Unit(benchmark::kMillisecond);

// One JOIN and one QUIT line of a nick not yet listed, against range(0)
// users; the visitors' nicks fall all over the sorted list. One iteration
// is one pair.
void JoinQuitPairs(benchmark::State& state)
{
    ShowEmptyWindow();
    for (const ShortString& nick : Crowd(int(state.range(0))))
        AddUser(IRCForm->ListBox1, nick);
    QCoreApplication::processEvents();
    std::vector<std::pair<ShortString, ShortString>> pairs;
    for (int i = 0; i < 100; ++i) {
        const std::string nick = "User" + std::to_string(i * 97) + "v";
        pairs.emplace_back(ShortString(":" + nick + "!~v@host.example.net JOIN :#chat"),
                           ShortString(":" + nick + "!~v@host.example.net QUIT :bye"));
    }
    size_t n = 0;
    for (auto _ : state) {
        const auto& [join, quit] = pairs[n++ % pairs.size()];
        Receive(join);
        Receive(quit);
        if (IRCForm->BigText2->Count() >= 60000) {
            state.PauseTiming();
            IRCForm->BigText2->Clear();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    if (IRCForm->ListBox1->count() != state.range(0))
        state.SkipWithError("a visitor was not taken off the list again");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(JoinQuitPairs)->Arg(10)->Arg(500)->Arg(5000);

} // namespace
