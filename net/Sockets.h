#pragma once

// The socket module. Module start: marks the socket library as not started
// and registers its clean-up for program end.
void SocketsModuleStart();
