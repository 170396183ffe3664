#pragma once

#include "app/CommandLine.h"
#include "irc/PaneLook.h"
#include "platform/Binder.h"
#include "platform/Color.h"
#include "platform/ModalBox.h"
#include "platform/ShortString.h"
#include "ui_Irc.h"

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class TSocket;
class QObject;
class TConversations;
class TWaitingEchoes;
struct TServerInput;

// The main window. Its form (controls, menus, hints, bindings) comes from
// Irc.ui; its IRC logic is split by concern over the files of irc/, each
// section below naming the file that implements it.
class TIRCForm : public QMainWindow, public Ui::TIRCForm {
    Q_OBJECT
public:
    explicit TIRCForm(QWidget* parent = nullptr);
    ~TIRCForm() override;

public slots:
    // --- form, settings and resizing (app/Irc.cpp) ---
    // Every activation: the personal settings into the preference dialog,
    // the server list seeded on first use, the resizing reference recorded;
    // the first one also fills the connect dialog and opens it.
    void FormActivate(QObject* Sender = nullptr);
    // Keeps the window at 640 × 480 or more and scales every control in
    // proportion to it, from the reference of the last activation.
    void FormResize(QObject* Sender = nullptr);
    // Setting > Preference: shows the preference dialog (not modal).
    void Preference1Click(QObject* Sender = nullptr);

    // Handlers of the chat input (irc/ChatInput.cpp).
    void Edit2KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void SendButtonClick(QObject* Sender = nullptr);
    void AddFaceButtonClick(QObject* Sender = nullptr);
    void Button1Click(QObject* Sender = nullptr);
    // Handlers of the channel actions (irc/ChannelActions.cpp).
    void JoinButtonClick(QObject* Sender = nullptr);
    void TopicKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void TopicClick(QObject* Sender = nullptr);
    void LeaveButtonClick(QObject* Sender = nullptr);
    void Topic1Click(QObject* Sender = nullptr);
    void ListBox1Click(QObject* Sender = nullptr);
    void ListBox1DblClick(QObject* Sender = nullptr);
    // Handlers of the channel browser (irc/ChannelBrowser.cpp).
    void ListGroupButtonClick(QObject* Sender = nullptr);
    void SelChanListChange(QObject* Sender = nullptr);
    void SelChanListKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void Outline1DblClick(QObject* Sender = nullptr);
    // Handlers of the query, operator and dialog menu commands (irc/MenuCommands.cpp).
    void VERSION1Click(QObject* Sender = nullptr);
    void STATS1Click(QObject* Sender = nullptr);
    void LINKS1Click(QObject* Sender = nullptr);
    void TIME1Click(QObject* Sender = nullptr);
    void DESCRIPTION1Click(QObject* Sender = nullptr);
    void Administrator1Click(QObject* Sender = nullptr);
    void BeOperator1Click(QObject* Sender = nullptr);
    void SUMMON1Click(QObject* Sender = nullptr);
    void Invite1Click(QObject* Sender = nullptr);
    void Kick1Click(QObject* Sender = nullptr);
    void Whois1Click(QObject* Sender = nullptr);
    void Whowas1Click(QObject* Sender = nullptr);
    void ChangeNickname1Click(QObject* Sender = nullptr);
    void Channel1Click(QObject* Sender = nullptr);
    void User1Click(QObject* Sender = nullptr);
    void Debug1Click(QObject* Sender = nullptr);

public:
    // The window's non-visual components, created with it; their events
    // are bound to the handlers named after them.
    class TClientSocket* ClientSocket1 = nullptr;
    class TTimer* Timer1 = nullptr;
    class TBalloonHint* BalloonHint1 = nullptr;

    // The window's component list: its controls in form order (through
    // the notebook pages, the group box and the panel), the menu bar, its
    // menus and entries, then the socket, the timer and the balloon hint.
    // The resizing reference is indexed by position in this list.
    const QList<QObject*>& Components() const { return components; }
    // The bindings of the form's controls and components to their handlers.
    const TBinder& Binder() const { return binder; }

    // The server given on the command line: the first activation puts it
    // into the connect dialog, and the first login joins its channel.
    std::optional<TServerAddress> StartServer;
    void JoinStartChannel();

    // The joined channels and private talks of the Chat page, one shown at a
    // time (irc/Conversations.h).
    TConversations& Conversations() const { return *conversations; }
    // The echoes of messages waiting in the send queue (irc/WaitingEchoes.h).
    TWaitingEchoes& WaitingEchoes() const { return *waitingEchoes; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void collectComponents();
    void fitOuterSize();
    QList<QObject*> components;
    bool settingsFailureShown = false;
    bool outerSizeFitted = false;
    // The lines received but not yet interpreted (irc/ServerInput.h).
    std::unique_ptr<TServerInput> serverInput;
    std::unique_ptr<TConversations> conversations;
    std::unique_ptr<TWaitingEchoes> waitingEchoes;

public slots:

    // --- display routing (irc/Display.cpp) ---
    // The two panes draw the formatting codes of a text (or leave them
    // out, as PaneLook says), and no text is cut: what a line does not
    // hold goes on the next; the panes wrap their lines to their width. A
    // conversation line starts with the time it came in, "HH:MM ", when
    // PaneLook has times.
    // Events and server notices: the system message pane, in blue.
    void AddSystemMsg(const LineString& Text);
    // Conversation: the dialog message pane, under Nick's 12-character
    // column, in the colour of its origin; the pane wraps it to its width
    // as it paints it. Nick may also be a continuation marker: " 1" an own line,
    // " 2" another sender's line, " 3" an own action.
    void AddDialogMsg(const ShortString& Nick, const LineString& Text);
    // The traffic log of the debug box, the text exactly as given (on
    // further rows where it is longer than one): DirReceived in blue,
    // DirSent in red.
    void AddDebugList(const LineString& Text, int16_t Direction);

    // --- outgoing command sender (irc/Sender.cpp) ---
    // Sends Text + CR LF; the traffic log gets a copy (an OPER password
    // masked) whether or not a connection is up, the socket only when it is,
    // at the pace of the send queue. Returns false when the line was
    // refused because the queue is full.
    bool SendMsgToServer(const ShortString& Text);
    // The same for a line of the login that may pass the 255-byte wire
    // line (a server password, a piece of the account's credentials): up to
    // the protocol's 510 bytes before CR LF. Its secret is masked in the
    // log as every password is (PASS, AUTHENTICATE, OPER).
    void SendLoginLine(std::string_view Text);
    // Whether a line sent now reaches the server: the socket is connected.
    bool ConnectedToServer() const;
    // The send queue's timer: the lines whose turn has come go out.
    void SendWaitingLines();
    // The connection ended: the waiting lines are dropped, with a system
    // line that says how many.
    void DropWaitingSends();
    // A raw line typed in the debug box: logged as typed, then sent.
    void AnalystUserInput(const ShortString& Text);

    // --- server line reader (irc/LineReader.cpp) ---
    // The socket's read event: takes what the server sent and interprets
    // every completed line, by the rule for reads behind an open box that
    // irc/LineReader.cpp states.
    void ClientSocket1Read(QObject* Sender, TSocket* Socket);
    // One chunk of received bytes (at most 255) against ReceiveRemainder:
    // each line ended by CR, LF or CR LF goes to AnalystServerInput, in
    // order. A line whose handling fails shows its error and ends there.
    void ReceiveChunk(const ShortString& Chunk);
    // Interprets the waiting lines, unless a line is already being
    // interpreted (which then takes them in turn), for a slice of time;
    // what is left waits for the next slice.
    void InterpretWaitingLines();
    // The next slice, once the events that came meanwhile are served.
    void QueueNextSlice();
    bool InterpretingServerLine() const;
    // Answers the keep-alive probes among the waiting lines.
    void AnswerWaitingProbes();
    // Forgets the waiting lines and the run of boxes they belong to (the
    // connection has ended).
    void DropWaitingLines();
    // The connection loss is reported once the lines before it are done.
    void QueueConnectionLost();

    // --- boxes raised by server lines (irc/ServerBoxes.cpp) ---
    // A message box of a server line. In a flood (more than a few such
    // boxes in a row) its text goes to the system pane instead, "*** ERROR
    // : " + Text for an error box, "*** " + Text for another; returns
    // whether the box was shown.
    bool ServerLineMessage(const QString& Text, TMsgDlgType Type);
    // An input box of a server line: the edited text, or Preset when it is
    // cancelled. Folded in a flood, it writes "*** " + Caption to the
    // system pane and gives nothing, since no one was asked.
    std::optional<QString> ServerLineInputBox(const QString& Caption, const QString& Prompt, const QString& Preset);

    // --- server message tokenizer (irc/Tokenizer.cpp) ---
    // One server line: logged, PING answered, split into Tokens (Count
    // closed tokens) and handed to the word command or numeric handlers.
    void AnalystServerInput(const LineString& Line, std::array<LineString, 101>& Tokens, int16_t& Count);
    // The server's keep-alive probe: a PING line, with or without the
    // server's prefix, is answered at once with PONG and everything after
    // "PING " (the server's name when there is nothing). Returns whether Line was one;
    // it is then not to be tokenized.
    bool AnswerKeepAlive(const LineString& Line);

    // --- server commands (irc/ServerCommands.cpp) ---
    // The word-command rules for the tokenized line; a rule that leaves the
    // line to the default display sets ReplyCode to -1.
    void ServerCommand(int& ReplyCode);

    // --- numeric replies (irc/NumericReplies.cpp) ---
    // The numeric reply table for the tokenized line (-1: default display).
    void NumericReply(int ReplyCode);

    // --- channel list and names results (irc/ChannelResults.cpp) ---
    // The replies 322, 323, 353 and 366, routed here by the numeric table.
    void ChannelResultReply(int ReplyCode);

    // --- connection lifecycle (irc/Connection.cpp) ---
    // IRC Server > Connect: the nick and full name from the settings into
    // the connect dialog, the dialog shown; the panes stay as they are.
    void Connect1Click(QObject* Sender = nullptr);
    // The connect dialog's OK: the connection there is ends without QUIT,
    // every conversation ends and the panes, the lists and the channel
    // fields are emptied, the passwords the account settings keep outside
    // the file are fetched (irc/AccountSecrets.h), and a connection to Host
    // and Port (over TLS when Secure) is opened; the status box shows it
    // connecting. It is the server a loss reconnects to.
    void OpenConnection(const ShortString& Host, uint16_t Port, bool Secure);
    // Its socket opened once the passwords are in.
    void OpenFetchedConnection();
    // The socket part of it, also for an attempt to reconnect.
    void OpenSocket(const ShortString& Host, uint16_t Port, bool Secure);
    // The connection is up: the login steps start half a second later.
    void ClientSocket1Connect(QObject* Sender, TSocket* Socket);
    // Sends the login step that is due, else checks the connection.
    void Timer1Timer(QObject* Sender = nullptr);
    void SXConnectMsg();  // NICK
    void SXConnectMsg2(); // USER
    // The machine woke from a sleep: a logged-in connection is probed at
    // once, and lost when the server does not answer within WakeAnswer.
    void MachineWoke();
    // The connect did not complete within the socket's TimeOut: the
    // attempt ends, then "Time Out for Connection !".
    void ClientSocket1TimeOut(QObject* Sender, TSocket* Socket);
    // An attempt that failed: the status box closed and the window back to
    // Idle, leaving the failure's own box as the only one.
    void ConnectFailed();
    // Ends the attempt in whatever state it is: the socket closed, the
    // connect time-out disarmed, no login step left to run.
    void EndAttempt();
    // The server closed or reset the connection.
    void ClientSocket1Disconnect(QObject* Sender, TSocket* Socket);
    // The connection is gone (closed by the server, reset, or silent for
    // too long; Reason says which), unless the program had ended it itself:
    // with reconnecting on, a system line and a new attempt after a wait;
    // otherwise "IRC Server Disconnected !" and back to Idle.
    void ConnectionLost(const QString& Reason);
    void ReportConnectionLost();
    // QUIT, the socket closed (in every state of the attempt), no login
    // step left, the window back to Idle.
    void Disconnect1Click(QObject* Sender = nullptr);
    // Closes the main window, which ends the program.
    void Exit1Click(QObject* Sender = nullptr);
    // The program ends (its window closes): no reconnect follows, and a
    // connection says "QUIT :Chatova 1.0" and is closed once the server
    // has taken it (two seconds at most).
    void SayGoodbye();
    // Closes the connection's socket without QUIT (bound to no control).
    void CloseButtonClick(QObject* Sender = nullptr);

    // --- capability negotiation and account login (irc/AccountLogin.cpp) ---
    // With the first login step: the server password (PASS) when there is
    // one, then "CAP LS 302"; the account settings are read for the
    // connection here.
    void BeginCapabilities();
    // The CAP and AUTHENTICATE lines of the server; false for a line that
    // is neither, or a request for credentials the login did not ask for.
    bool AccountLine();
    // The replies of the account login (900 to 908) while it runs, and the
    // refusal of CAP by a server that does not know it; false for others.
    bool AccountReply(int ReplyCode);
    // The welcome came: whatever the negotiation still waited for is over.
    void CapabilitiesWelcomed();
    // The server's answer did not come in time: the negotiation ends and
    // the registration goes on.
    void CapTimerTimer();
    // Before a connection opens: a secure one shows the client certificate
    // of the account settings to a server that asks, a plain one none.
    void OfferClientCertificate(bool Secure);

    // --- trust in the server's certificate (irc/CertificateTrust.cpp) ---
    // Before a connect: the certificate the user trusts for the server (by
    // host and port, in the pins of the settings folder) goes to the socket.
    void PinTrustedCertificate(const ShortString& Host, uint16_t Port);
    // A secure connect refused for a certificate the user can judge: one
    // that no trusted authority vouches for is shown with its fingerprint,
    // to be trusted for the host once and for all, and the connect is made
    // again with it; Cancel ends the attempt as a refusal does. A
    // certificate that has changed since it was trusted is refused, with
    // both fingerprints. Nothing of the attempt goes on while the box is
    // open. False for another failure, which is left to the caller.
    bool CertificateRefused(TSocket* Socket, const QString& Text);
    // The mark shows the connection's protocol and certificate, or goes.
    void ShowSecureMark(TSocket* Socket);
    void HideSecureMark();

    // --- conversation logs (irc/LogsSetting.cpp) ---
    // Setting > Keep logs (checked: on, as the settings file keeps it):
    // saved, and the logs follow at once.
    void KeepLogs1Click(QObject* Sender = nullptr);

    // --- reconnecting (irc/Reconnect.cpp) ---
    // IRC Server > Reconnect automatically (checked: on), as the settings
    // file keeps it.
    bool ReconnectsAutomatically() const;
    // The user toggled the entry: saved; turned off while waiting, the
    // waiting ends as with Disconnect.
    void Reconnect1Click(QObject* Sender = nullptr);
    // A connection the user did not end is over (Reason names how, for a
    // system line with the time): the window is left as a Disconnect leaves
    // it but for the panes, Disconnect stays enabled to stop the waiting,
    // and the next attempt follows after the policy's wait.
    void ReconnectLater(const QString& Reason);
    // The wait is over: the same server again, without the status box.
    void ReconnectNow();
    // No attempt follows (the user ended the connection or chose a server).
    void StopReconnecting();
    // The login is done (the replies that give the connected look): after
    // a reconnect, every channel the user was in is joined again.
    void LoggedInToServer();
    // A connect that failed: the next attempt of a reconnect, else the
    // default error box as before.
    void ClientSocket1ConnectFailed(QObject* Sender, TSocket* Socket, const QString& Text);

public:
    // How the panes show what others write: the settings file's, read at
    // the first activation.
    TPaneLook PaneLook;
    // Runs out when the next attempt to reconnect is due.
    class QTimer* ReconnectTimer = nullptr;
    // Runs out when the server's answer in the capability negotiation or
    // the account login is overdue.
    class QTimer* CapTimer = nullptr;
    // Fetches the passwords of the secret store before a connection opens.
    class TSecretFetch* SecretFetch = nullptr;
    // Runs out when the next waiting line of the send queue is due.
    class QTimer* SendQueueTimer = nullptr;
    // Tells when the machine woke from a sleep.
    class TWakeWatch* WakeWatch = nullptr;
    // The "TLS" mark in the server field (irc/SecureMark.h).
    class TSecureMark* SecureMark = nullptr;

private:
    QString lossReason; // of the loss waiting behind an open box
    void scheduleWaitingSends();
    void reportRefusedSends();
    size_t refusedSends = 0; // refused since the last report
    // Whether a box of the server line being interpreted is folded into the
    // system pane, and the run's count once it is done.
    bool FoldServerBox();
    void ServerBoxDone(bool shown);

    TBinder binder{this}; // last: destroyed first (platform/Binder.h)
};

extern TIRCForm* IRCForm;

// The "Reconnect automatically" setting of the settings file (on when it
// does not say, see ReconnectByDefault).
bool ReadReconnectSetting(const class TIniFile& settings);
// Whether the conversations are logged on disk ([Logs] Keep=1, on while
// the file does not say).
bool ReadKeepLogsSetting(const class TIniFile& settings);

// --- display routing into a conversation (irc/Display.cpp) ---
// AddDialogMsg into pane, the dialog pane or the store of a conversation
// not shown: one line under the nick column, which the dialog pane wraps
// to its width; a text beyond a line's 255 bytes goes on in further lines.
// A mention of the user is shown on MentionBackground, all of its lines.
void AddDialogLines(const TIRCForm& form, class TBigText& pane, const ShortString& Nick, const LineString& Text,
                    bool mention = false);
