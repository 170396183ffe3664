// Cost of the rules behind the tokenizer: a message of the day streaming
// into the information box, and joins and quits against a crowded user list.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Server.h"
#include "widgets/BigText.h"

#include <QCoreApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

void Receive(const ShortString& line)
{
    int16_t count = 0;
    IRCForm->AnalystServerInput(line, TokenTable, count);
}

// Reply 372 lines of about 80 bytes, as a server sends its message of the day.
void MotdToServerBox(benchmark::State& state)
{
    std::vector<ShortString> lines;
    for (int i = 0; i < 1000; ++i) {
        std::string line = ":irc.example.net 372 me :- " + std::to_string(i) + " ";
        while (line.size() < 80)
            line += "please be nice to each other ";
        line.resize(80);
        lines.emplace_back(line);
    }
    size_t n = 0;
    for (auto _ : state) {
        Receive(lines[n++ % lines.size()]);
        if (ServerBox->BigText1->Count() >= 60000) {
            state.PauseTiming();
            ServerBox->BigText1->Clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MotdToServerBox);

// One join and one quit of a nick not yet listed, with range(0) users
// already in the list: both look the nick up, ignoring letter case.
void JoinAndQuitInACrowd(benchmark::State& state)
{
    IRCForm->ListBox1->clear();
    for (int i = 0; i < state.range(0); ++i)
        IRCForm->ListBox1->addItem(QStringLiteral("User%1").arg(i));
    const ShortString join(":Visitor!~v@host.example.net JOIN :#chat");
    const ShortString quit(":visitor!~v@host.example.net QUIT :bye");
    for (auto _ : state) {
        Receive(join);
        Receive(quit);
        if (IRCForm->BigText2->Count() >= 60000) {
            state.PauseTiming();
            IRCForm->BigText2->Clear();
            state.ResumeTiming();
        }
    }
    if (IRCForm->ListBox1->count() != state.range(0))
        state.SkipWithError("the visitor was not taken off the list again");
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(JoinAndQuitInACrowd)->Arg(10)->Arg(500)->Arg(5000);

} // namespace
