#pragma once

// Whether the socket library has been started and not yet cleaned up.
bool SocketsStarted();
