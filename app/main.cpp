#include "app/CommandLine.h"
#include "app/Forms.h"
#include "app/Irc.h"
#include "platform/Application.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Read before the application object exists: --help, --version and a
    // malformed address need no display, and a bad one starts nothing.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const TCommandLine commandLine = ParseCommandLine(arguments);
    switch (commandLine.Action) {
    case TCommandLine::ShowHelp:
        std::fputs(CommandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    case TCommandLine::ShowVersion:
        std::fputs(VersionText().toLocal8Bit().constData(), stdout);
        return 0;
    case TCommandLine::Fail:
        std::fprintf(stderr, "chatova: %s\nTry \"chatova --help\".\n", commandLine.Error.toLocal8Bit().constData());
        return 2;
    case TCommandLine::Run:
        break;
    }

    TApplication application(argc, argv);
    StartUp(application);
    IRCForm->StartServer = commandLine.Server;
    return application.Run();
}
