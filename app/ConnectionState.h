#pragma once

#include "irc/AccountSettings.h"
#include "irc/Capabilities.h"
#include "irc/InputHistory.h"
#include "irc/JoinedChannels.h"
#include "irc/ReconnectPolicy.h"
#include "irc/SendQueue.h"
#include "irc/ServerSupport.h"
#include "platform/ShortString.h"

#include <QtGlobal>
#include <array>
#include <chrono>
#include <cstddef>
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
extern int16_t CurrentTokenCount; // the closed tokens of CurrentLine (SplitServerLine)
extern bool ListingChannels;
// The ends of list replies (323) the running channel list request still
// waits for, and then the ends of names replies (366) of its channels.
extern int ListEndsAwaited;
extern int NamesEndsAwaited;
extern int16_t SecondNickTried;
// The server has welcomed the login (reply 001). From then on a refused
// nick refuses a change the user asked for, not the login.
extern bool Welcomed;
extern bool FormInitialised;
// The program ended the current connection itself (Disconnect, Abort, an
// ERROR line, a loss already reported): the server's close of it is no news.
extern bool EndedHere;

// What the server of the connection supports (its 004 and 005 replies).
extern TServerSupport ServerSupport;

// The capability negotiation and the account login of the connection
// (irc/AccountLogin.cpp), with the account settings read for it.
struct TAccountLogin {
    TCapNegotiation Negotiation;
    TAccountSettings Account;
};
extern TAccountLogin AccountLogin;
// The passwords fetched from the secret store or asked for when the user
// connected (irc/AccountSecrets.h), for that connection and its
// reconnects; Disconnect forgets them.
extern TAccountSecrets AccountSecrets;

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

// The connection check's times in milliseconds (irc/Connection.cpp); tests
// shorten them.
struct TConnectionTimes {
    int Check = 30000;      // between two checks, once USER has been sent
    int ProbeAfter = 60000; // silence after which the check sends "PING :" + host
    int LostAfter = 120000; // silence after which the connection is lost
    int WakeLook = 2000;    // between two comparisons of the clocks (irc/WakeWatch.h)
    int WakeAnswer = 10000; // for the answer to the probe sent after the machine woke
    int CapAnswer = 3000;   // for each answer of the capability negotiation
    int SaslAnswer = 15000; // for the account login to end
    int SecretAnswer = 10000; // for the secret store's answer at connect
};
extern TConnectionTimes ConnectionTimes;
// What the received lines waiting behind an open box may take
// (irc/LineReader.cpp): memory keeps MaxWaitingBytes of them; the rest go
// to a spool file, still read and their probes answered, up to
// MaxSpooledBytes (well above a day of the busiest channels, small beside
// a disk); past that the socket is left unread until they are
// interpreted, and the server's data waits in the network's buffers.
// Tests lower them.
constexpr size_t DefaultMaxWaitingBytes = size_t(4) << 20;
extern size_t MaxWaitingBytes;
constexpr size_t DefaultMaxSpooledBytes = size_t(4) << 30;
extern size_t MaxSpooledBytes;
// The entries the channel tree takes from one listing, over all levels; at
// the cap the listing ends with a system line (irc/ChannelResults.cpp).
// Tests lower it.
constexpr int DefaultMaxChannelTreeEntries = 200000;
extern int MaxChannelTreeEntries;
// How long after the last box of a run of boxes a box-raising server line
// still belongs to the run, even when it arrived only after that box had
// closed (irc/ServerBoxes.cpp); tests end the gap at once instead of
// waiting for it.
constexpr qint64 DefaultRunGapMs = 2000;
extern qint64 RunGapMs;

// Reconnecting after a loss (irc/Reconnect.cpp): the server to connect to
// again, the channels to join again, and how long to wait.
struct TReconnection {
    ShortString Host;
    uint16_t Port = 0;
    bool Secure = false;
    TReconnectPolicy Policy;
    TJoinedChannels Channels;
    // The current connection attempt is the program's own, not the user's:
    // its failure waits for the next attempt instead of raising a box.
    bool Attempting = false;
    // The next login joins Channels again.
    bool RejoinDue = false;
};
extern TReconnection Reconnection;
// The waits between attempts; tests shorten them.
extern TReconnectTimes ReconnectTimes;
// Whether the program reconnects when the settings file does not say
// (IRC Server > Reconnect automatically). Tests of what a loss does
// without reconnecting turn it off.
extern bool ReconnectByDefault;
// Whether conversation lines show the time they came in when the settings
// file does not say (irc/PaneLook.h). The tests of what the panes show
// turn it off; the times have tests of their own.
extern bool TimesByDefault;
// How long a mode dialog waits for the server's answer to its question
// before it says that none came (dialogs/ModeQuestion.cpp); tests shorten it.
constexpr int DefaultModeAnswerMs = 5000;
extern int ModeAnswerMs;

// The lines to the server that wait for their turn, and their pace
// (irc/Sender.cpp); tests change the pace.
extern TSendQueue SendQueue;
// The lines sent from the message field, for Up and Down
// (irc/MessageField.h): those of the connection the user opened, kept
// across its reconnects.
extern TInputHistory InputHistory;

// Puts every global above back to its program-start value.
void ResetConnectionState();
