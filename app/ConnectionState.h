#pragma once

#include "platform/ShortString.h"

#include <array>
#include <chrono>
#include <cstdint>

class TSocket;

// The state of the one server connection, shared by the main window's
// handlers. Plain globals: one thread touches them, one handler at a time.
extern ShortString CurrentNick;
extern int16_t LoginStep;        // 1 = NICK due, 2 = USER due, 0 = nothing pending
extern bool LoggedIn;            // USER has been sent on the current connection
extern TSocket* ServerSocket;    // the current connection's socket; cleared by every Open
extern LineString ReceiveRemainder;
extern std::array<LineString, 101> TokenTable;
extern std::array<int16_t, 101> TokenLengths;
extern LineString CurrentLine;
extern bool ListingChannels;
extern int16_t SecondNickTried;
extern bool FormInitialised;
// The program ended the current connection itself (Disconnect, Abort, an
// ERROR line, a loss already reported): the server's close of it is no news.
extern bool EndedHere;

// The main window's proportional resizing reference.
extern int16_t DesignWidth;
extern int16_t DesignHeight;
extern std::array<int16_t, 256> DesignLefts;
extern std::array<int16_t, 256> DesignTops;
extern std::array<int16_t, 256> DesignWidths;
extern std::array<int16_t, 256> DesignHeights;

// The earliest moment the next client-to-client request may be answered:
// a flood of requests must not make the program flood the server.
extern std::chrono::steady_clock::time_point NextCtcpAnswer;

// Puts every global above back to its program-start value.
void ResetConnectionState();
