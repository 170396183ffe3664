// Entry of the benchmarks that drive the program's real forms: the main
// window and its dialogs on the offscreen platform, with a settings folder
// of their own so the user's settings file is never read or seeded, and a
// data folder of their own for the conversation logs they write.
#include "app/ConnectionState.h"
#include "app/Forms.h"
#include "platform/Application.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_DATA_HOME", (config.path() + "/data").toUtf8());
    TApplication application(argc, argv);
    ResetConnectionState();
    CurrentNick = "me";
    CreateForms();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyForms();
    return 0;
}
