#include "Sockets.h"

void SocketsModuleStart()
{
}
