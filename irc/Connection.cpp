// The connection lifecycle of the main window: the Connect command, the
// login timer that sends NICK (after the server password and the start of
// the capability negotiation, irc/AccountLogin.cpp) and USER half a second
// apart and then checks
// every 30 seconds that the connection still exists and still speaks, the
// connect time-out, a connection the server closed, and the Disconnect and
// Exit commands. What follows a loss when the program reconnects by itself
// is in Reconnect.cpp.
#include "AccountSecrets.h"
#include "Conversations.h"
#include "ServerHost.h"
#include "ServerInput.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "net/Sockets.h"
#include "platform/ModalBox.h"
#include "platform/ScreenCursor.h"
#include "platform/Timer.h"
#include "widgets/BigText.h"

#include <QTimer>

namespace {

constexpr int LoginStepInterval = 500;

// The reason of the QUIT sent as the program ends, and how long the server
// is given to take it and close the connection.
constexpr const char* GoodbyeReason = "Chatova 1.0";
constexpr int GoodbyeWaitMs = 2000;

// The server name sent as the third USER parameter; servers ignore it.
constexpr const char* UserServerAddress = "127.0.0.1";

// The peer's close, as the system line about the loss names it.
QString CloseReason(uint16_t error)
{
    switch (error) {
    case 0:
        return QStringLiteral("closed by the server");
    case 10054:
        return QStringLiteral("connection reset by peer");
    case 10053:
        return QStringLiteral("connection aborted");
    case 10060:
        return QStringLiteral("connection timed out");
    default:
        return ErrorText(int16_t(error)).toQString();
    }
}

// The status box's first line once connected: "Server Connected", or the
// TLS version of a secure connection.
QString ConnectedStatus(const ShortString& protocol)
{
    return protocol.isEmpty() ? QStringLiteral("Server Connected")
                              : QStringLiteral("Secure connection (%1)").arg(protocol.toQString());
}

} // namespace

void TIRCForm::Connect1Click(QObject*)
{
    // The user picks the server now: one connection, not the waiting one too.
    StopReconnecting();
    {
        const TIniFile settings = SettingsFile();
        ConnectDlg->RealNameEdit->setText(ReadPersonalSetting(settings, TPersonalSetting::RealName));
        ConnectDlg->NickNameEdit->setText(ReadPersonalSetting(settings, TPersonalSetting::NickName));
    }
    CurrentNick = ShortString::fromQString(ConnectDlg->NickNameEdit->text());
    PNickName->setText(CurrentNick.toQString());

    Connect1->setEnabled(false);
    Disconnect1->setEnabled(true);

    // The window is emptied by the new connection (OK), not by the choice:
    // a Cancel leaves it as it was.
    ConnectDlg->show();
}

void TIRCForm::OpenConnection(const ShortString& Host, uint16_t Port, bool Secure)
{
    StopReconnecting();
    // A connection the user chose ends every conversation of the last one.
    Conversations().CloseAll();
    Outline1->Clear();
    BigText1->Clear();
    BigText2->Clear();
    ListBox1->clear();
    Topic->clear();
    Topic->clearEditText();
    TopicLine->clear();
    InputHistory.Clear();
    Reconnection.Host = Host;
    Reconnection.Port = Port;
    Reconnection.Secure = Secure;
    AccountSecrets = {};
    // With nothing to fetch, the socket opens at once, as it always did.
    SecretFetch->Start(
        ReadAccountSettings(SettingsFile()), [this] { OpenFetchedConnection(); }, [this] { ConnectFailed(); });
    if (SecretFetch->Running()) {
        CommonDlg->ShowStatus(QStringLiteral("Reading the passwords ............."));
        CommonDlg->show();
    }
}

void TIRCForm::OpenFetchedConnection()
{
    // Also from the secret store's answer, where the connect dialog's
    // guard does not close the attempt on a failure.
    try {
        OpenSocket(Reconnection.Host, Reconnection.Port, Reconnection.Secure);
    } catch (...) {
        ConnectFailed();
        throw;
    }
    CommonDlg->ShowStatus(QStringLiteral("Connecting ............."));
    CommonDlg->show();
}

void TIRCForm::OpenSocket(const ShortString& Host, uint16_t Port, bool Secure)
{
    TClientSocket* socket = ClientSocket1;
    socket->SetPort(Port);
    socket->SetHost(Host);
    // One connection at a time: Open would leave the old one's handle open,
    // and its notifications (its close among them) would be applied to the
    // new one. Neither they nor the start of a line it never finished may
    // reach the new connection.
    socket->Close();
    DropWaitingSends();
    ReceiveRemainder.clear();
    // USER has not been sent on the new one: until it has, the connection
    // check has nothing to miss.
    LoggedIn = false;
    // Open replaces the socket object, so the old reference must go first.
    ServerSocket = nullptr;
    OfferClientCertificate(Secure);
    HideSecureMark();
    PinTrustedCertificate(Host, Port);
    socket->Open(Secure ? &SocketClass<TSecureSocket> : &SocketClass<TSocket>);
}

void TIRCForm::ClientSocket1Connect(QObject*, TSocket* Socket)
{
    ServerSocket = Socket;
    EndedHere = false;
    // The new server says what it supports in its own login replies.
    ServerSupport = {};
    serverInput->lastLine.start(); // silence is counted from the connect
    serverInput->wakeProbe.invalidate();
    LoginStep = 1;
    // A secure connection says which TLS version protects it for as long
    // as the box shows the login.
    CommonDlg->ShowStatus(ConnectedStatus(Socket->SecureProtocol()));
    ShowSecureMark(Socket);
    Timer1->SetInterval(LoginStepInterval);
}

void TIRCForm::Timer1Timer(QObject*)
{
    if (LoginStep == 1) {
        SXConnectMsg();
    } else if (LoginStep == 2) {
        SXConnectMsg2();
    } else if (!LoggedIn) {
        Timer1->SetInterval(ConnectionTimes.Check);
    } else if (!ClientSocket1->Connected()) {
        ConnectionLost(QStringLiteral("connection closed"));
    } else {
        // A server that has gone without closing the connection is found
        // by its silence; a live one answers the probe.
        const qint64 silence = serverInput->lastLine.isValid() ? serverInput->lastLine.elapsed() : 0;
        QElapsedTimer& wakeProbe = serverInput->wakeProbe;
        if (wakeProbe.isValid()) {
            // In nanoseconds: a nearby server answers within the millisecond.
            if (serverInput->lastLine.nsecsElapsed() >= wakeProbe.nsecsElapsed()) {
                const qint64 left = ConnectionTimes.WakeAnswer - wakeProbe.elapsed();
                if (left <= 0) {
                    wakeProbe.invalidate();
                    ConnectionLost(QStringLiteral("no answer after the machine woke up"));
                } else {
                    Timer1->SetInterval(int(left)); // a tick may come a little early
                }
                return;
            }
            wakeProbe.invalidate(); // answered
        }
        if (silence >= ConnectionTimes.LostAfter) {
            ConnectionLost(QStringLiteral("no answer from the server for %1 s").arg(silence / 1000));
            return;
        }
        if (silence >= ConnectionTimes.ProbeAfter)
            SendMsgToServer("PING :" + ClientSocket1->Host());
        Timer1->SetInterval(ConnectionTimes.Check);
    }
}

void TIRCForm::MachineWoke()
{
    if (!LoggedIn || !ClientSocket1->Connected() || serverInput->wakeProbe.isValid())
        return;
    // A link that slept is found dead now rather than after the silence
    // check: the probe meets the server's reset, or no answer at all.
    SendMsgToServer("PING :" + ClientSocket1->Host());
    serverInput->wakeProbe.start();
    Timer1->SetInterval(ConnectionTimes.WakeAnswer);
}

void TIRCForm::ClientSocket1Disconnect(QObject*, TSocket* Socket)
{
    ConnectionLost(CloseReason(Socket->CloseError()));
}

void TIRCForm::ConnectionLost(const QString& Reason)
{
    lossReason = Reason;
    // Stopped at once, so no tick finds the same loss again.
    Timer1->SetInterval(0);
    if (ServerSocket)
        ServerSocket->Close();
    HideSecureMark();
    DropWaitingSends();
    if (EndedHere) {
        LoggedIn = false;
        return;
    }
    // Behind a server line whose box is open, the loss is reported after
    // the lines that came before it; unless the program ends the
    // connection first, which drops it with them.
    if (InterpretingServerLine())
        QueueConnectionLost();
    else
        ReportConnectionLost();
}

void TIRCForm::ReportConnectionLost()
{
    if (ReconnectsAutomatically()) {
        ReconnectLater(QStringLiteral("Connection lost (%1)").arg(lossReason));
        return;
    }
    MessageDlg(QStringLiteral("IRC Server Disconnected !"), TMsgDlgType::mtError);
    LoggedIn = false;
    CommonDlg->hide();
    Disconnect1Click();
}

void TIRCForm::SXConnectMsg()
{
    SecondNickTried = 0;
    Welcomed = false;
    BeginCapabilities();
    SendMsgToServer("NICK :" + CurrentNick);
    LoginStep = 2;
}

void TIRCForm::SXConnectMsg2()
{
    // An IPv6 address typed without brackets ("::1") would start the
    // trailing parameter.
    const ShortString host = ShortString::fromQString(BracketedHost(ConnectDlg->HostNameEdit->currentText()));
    SendMsgToServer("USER " + CurrentNick + " " + host + " " + UserServerAddress + " :"
                    + ShortString::fromQString(ConnectDlg->RealNameEdit->text()));
    LoginStep = 0;
    LoggedIn = true;
}

void TIRCForm::ClientSocket1TimeOut(QObject*, TSocket*)
{
    // Ended before the box opens: a connect or a TLS handshake that
    // completes while the box is open must not log in behind it.
    EndAttempt();
    if (Reconnection.Attempting) {
        ReconnectLater(QStringLiteral("Reconnect failed (time out for connection)"));
        return;
    }
    CommonDlg->hide();
    MessageDlg(QStringLiteral("Time Out for Connection !"), TMsgDlgType::mtError);
    Disconnect1Click();
}

void TIRCForm::ConnectFailed()
{
    // The failure's own box is the only one: nothing is left to time out.
    EndAttempt();
    CommonDlg->hide();
    Disconnect1Click();
}

void TIRCForm::EndAttempt()
{
    ClientSocket1->Close();
    HideSecureMark();
    DropWaitingSends();
    ClientSocket1->StopTimeOut();
    LoginStep = 0;
    CapTimer->stop();
    AccountLogin.Negotiation.Step = TCapNegotiation::TStep::Off;
}

void TIRCForm::Disconnect1Click(QObject*)
{
    StopReconnecting();
    SecretFetch->Cancel();
    AccountSecrets = {};
    EndedHere = true;
    SendMsgToServer("QUIT");
    // In every state of the attempt: a connect under way, a handshake, a
    // login step still due.
    EndAttempt();
    LoggedIn = false;
    ServerName->setText(QStringLiteral("Not Connected"));
    // Nothing of this connection reaches the next: neither the start of a
    // line nor the lines still waiting behind the one being interpreted.
    ReceiveRemainder.clear();
    DropWaitingLines();
    Disconnect1->setEnabled(false);
    Connect1->setEnabled(true);
    // The channel list request shows an hourglass until its end.
    ShowDefaultCursor();
}

void TIRCForm::Exit1Click(QObject*)
{
    close();
}

void TIRCForm::SayGoodbye()
{
    StopReconnecting();
    if (!ConnectedToServer())
        return;
    // The server tells the channels why the program left, instead of
    // "Client closed connection".
    EndedHere = true;
    Timer1->SetInterval(0);
    SendMsgToServer(ShortString("QUIT :") + GoodbyeReason);
    ServerSocket->Finish(GoodbyeWaitMs);
    LoggedIn = false;
}

void TIRCForm::CloseButtonClick(QObject*)
{
    if (ServerSocket)
        ServerSocket->Close();
    HideSecureMark();
    DropWaitingSends();
}
