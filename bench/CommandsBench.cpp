// Cost of the rules behind the tokenizer: a message of the day streaming
// into the information box. Joins and quits against a crowded user list
// are measured with the user list's benchmarks.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Server.h"
#include "widgets/BigText.h"

#include <QCoreApplication>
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

} // namespace
