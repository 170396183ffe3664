#include "app/Forms.h"
#include "net/Sockets.h"
#include "platform/Application.h"
#include "widgets/Balloon.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    SocketsModuleStart();
    BalloonModuleStart();
    application.SetTitle(QStringLiteral("Chatova 1.0"));
    CreateForms();
    return application.Run();
}
