// Cost of a crowded channel's user list on the shown main window: the
// nicks of a names burst going into the list, and joins and quits against
// a list of thousands.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/UserList.h"
#include "widgets/BigText.h"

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

// Every nick of the burst is looked up before it is added; the list is
// then laid out and painted once, as after the burst's last read.
void NicksIntoUserList(benchmark::State& state)
{
    const std::vector<ShortString> nicks = Crowd(int(state.range(0)));
    ShowEmptyWindow();
    for (auto _ : state) {
        state.PauseTiming();
        IRCForm->ListBox1->clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (const ShortString& nick : nicks)
            AddUser(IRCForm->ListBox1, nick);
        QCoreApplication::processEvents();
    }
    if (IRCForm->ListBox1->count() != state.range(0))
        state.SkipWithError("nicks are missing from the list");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(NicksIntoUserList)->Arg(5000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(JoinQuitPairs)->Arg(5000);

} // namespace
