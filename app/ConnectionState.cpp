/*
 * Defines the globals the main window's handlers share, each with its program-start value.
 * ResetConnectionState puts the same values back, so every start value is stated twice: a global
 * added or changed above needs the matching line in that function. Nothing here takes a lock.
 */
#include "ConnectionState.h"

ShortString CurrentNick;
int16_t LoginStep = 0;
bool LoggedIn = false;
TSocket* ServerSocket = nullptr;
LineString ReceiveRemainder;
std::array<LineString, 101> TokenTable;
std::array<int16_t, 101> TokenLengths{};
LineString CurrentLine;
int16_t CurrentTokenCount = 0;
bool ListingChannels = false;
int ListEndsAwaited = 0;
int NamesEndsAwaited = 0;
int16_t SecondNickTried = 0;
bool Welcomed = false;
bool FormInitialised = false;
bool EndedHere = false;
TServerSupport ServerSupport;
TAccountLogin AccountLogin;
TAccountSecrets AccountSecrets;

int16_t DesignWidth = 0;
int16_t DesignHeight = 0;
// Entry k of these four arrays belongs to component k of the main window. Components past the
// 256th are neither recorded nor scaled.
std::array<int16_t, 256> DesignLefts{};
std::array<int16_t, 256> DesignTops{};
std::array<int16_t, 256> DesignWidths{};
std::array<int16_t, 256> DesignHeights{};

std::chrono::steady_clock::time_point NextCtcpAnswer;

TConnectionTimes ConnectionTimes;
size_t MaxWaitingBytes = DefaultMaxWaitingBytes;
size_t MaxSpooledBytes = DefaultMaxSpooledBytes;
int MaxChannelTreeEntries = DefaultMaxChannelTreeEntries;
qint64 RunGapMs = DefaultRunGapMs;
TReconnection Reconnection;
TSendQueue SendQueue;
TInputHistory InputHistory;
TReconnectTimes ReconnectTimes;
bool ReconnectByDefault = true;
bool TimesByDefault = true;
int ModeAnswerMs = DefaultModeAnswerMs;

void ResetConnectionState()
{
    CurrentNick.clear();
    LoginStep = 0;
    LoggedIn = false;
    // Only the pointer is dropped; the socket itself is neither closed nor deleted here.
    ServerSocket = nullptr;
    ReceiveRemainder.clear();
    for (auto& token : TokenTable)
        token.clear();
    TokenLengths.fill(0);
    CurrentLine.clear();
    CurrentTokenCount = 0;
    ListingChannels = false;
    ListEndsAwaited = 0;
    NamesEndsAwaited = 0;
    SecondNickTried = 0;
    Welcomed = false;
    // The next activation of the main window then fills its fields from the settings again and
    // shows the connect dialog.
    FormInitialised = false;
    EndedHere = false;
    ServerSupport = {};
    AccountLogin = {};
    AccountSecrets = {};
    // Zero means that no reference is recorded: FormResize scales nothing until an activation has
    // measured the window.
    DesignWidth = 0;
    DesignHeight = 0;
    DesignLefts.fill(0);
    DesignTops.fill(0);
    DesignWidths.fill(0);
    DesignHeights.fill(0);
    NextCtcpAnswer = {};
    ConnectionTimes = {};
    MaxWaitingBytes = DefaultMaxWaitingBytes;
    MaxSpooledBytes = DefaultMaxSpooledBytes;
    MaxChannelTreeEntries = DefaultMaxChannelTreeEntries;
    RunGapMs = DefaultRunGapMs;
    Reconnection = {};
    SendQueue = {};
    InputHistory.Clear();
    ReconnectTimes = {};
    ReconnectByDefault = true;
    TimesByDefault = true;
    ModeAnswerMs = DefaultModeAnswerMs;
}
