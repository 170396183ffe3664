#include "app/Forms.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    StartUp(application);
    return application.Run();
}
