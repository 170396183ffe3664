// Staying connected: a connection the user did not end is opened again by
// itself, after a wait that grows while the server keeps refusing, and the
// channels the user was in are joined again once logged in. The panes keep
// what they show, so the conversation goes on where it stopped.
#include "Conversations.h"
#include "ServerHost.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "dialogs/Dialog.h"
#include "net/Sockets.h"
#include "platform/ScreenCursor.h"
#include "platform/Timer.h"

#include <QRandomGenerator>
#include <QTime>
#include <QTimer>

namespace {

const QString Connection = QStringLiteral("Connection");
const QString ReconnectKey = QStringLiteral("Reconnect");

// System lines about reconnecting say when they happened: the user may
// read them long after.
LineString stamped(const QString& text)
{
    return LineString::fromQString(QTime::currentTime().toString(QStringLiteral("[HH:mm:ss] ")) + text);
}

} // namespace

bool ReadReconnectSetting(const TIniFile& settings)
{
    const QString value = settings.ReadString(Connection, ReconnectKey, ReconnectByDefault ? QStringLiteral("1")
                                                                                            : QStringLiteral("0"));
    return value != QStringLiteral("0");
}

bool TIRCForm::ReconnectsAutomatically() const
{
    return Reconnect1->isChecked();
}

void TIRCForm::Reconnect1Click(QObject*)
{
    // Turned off while waiting: the wait ends as a Disconnect would end it.
    if (!Reconnect1->isChecked() && (ReconnectTimer->isActive() || Reconnection.Attempting))
        Disconnect1Click();
    SettingsFile().WriteString(Connection, ReconnectKey,
                               Reconnect1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIRCForm::ReconnectLater(const QString& Reason)
{
    const std::chrono::milliseconds wait = Reconnection.Policy.NextWait(
        ReconnectTimes, std::chrono::steady_clock::now(), QRandomGenerator::global()->generateDouble());

    // The connection is over, as a Disconnect leaves it, except that the
    // panes and the channels to join again stay, and so does Disconnect,
    // which stops the waiting.
    Timer1->SetInterval(0);
    LoggedIn = false;
    EndedHere = true;
    Reconnection.Attempting = false;
    EndAttempt(); // a refused connect leaves the time-out armed
    ServerName->setText(QStringLiteral("Not Connected"));
    ReceiveRemainder.clear();
    DropWaitingLines();
    CommonDlg->hide();
    ListBox1->clear(); // the next join's names reply fills it again
    Conversations().ConnectionEnded();
    Connect1->setEnabled(true);
    Disconnect1->setEnabled(true);
    ShowDefaultCursor();

    AddSystemMsg(stamped(QStringLiteral("*** %1; reconnecting in %2 s")
                             .arg(Reason)
                             .arg(qRound(double(wait.count()) / 1000))));
    ReconnectTimer->start(wait);
}

void TIRCForm::ReconnectNow()
{
    AddSystemMsg(stamped(QStringLiteral("*** Reconnecting to %1 port %2 (attempt %3)")
                             .arg(BracketedHost(Reconnection.Host.toQString()))
                             .arg(Reconnection.Port)
                             .arg(Reconnection.Policy.Attempts())));
    Reconnection.RejoinDue = true;
    try {
        OpenSocket(Reconnection.Host, Reconnection.Port, Reconnection.Secure);
        Reconnection.Attempting = true;
    } catch (const ESockError& failure) {
        ReconnectLater(QStringLiteral("Reconnect failed (%1)").arg(failure.Message));
    }
}

void TIRCForm::StopReconnecting()
{
    ReconnectTimer->stop();
    // An attempt of the program's own ends with the waiting: it would
    // otherwise log in behind the user's back.
    if (Reconnection.Attempting)
        EndAttempt();
    Reconnection.Attempting = false;
    Reconnection.RejoinDue = false;
    Reconnection.Channels.Clear();
    Reconnection.Policy.Reset();
}

void TIRCForm::ClientSocket1ConnectFailed(QObject*, TSocket* Socket, const QString& Text)
{
    // A certificate the user can judge is put to the user, whichever
    // attempt met it: trying again would meet it again.
    if (CertificateRefused(Socket, Text))
        return;
    if (!Reconnection.Attempting) {
        // The user's own connect: the default error box names it, and is
        // the only box.
        ConnectFailed();
        throw ESockError(Text);
    }
    ReconnectLater(QStringLiteral("Reconnect failed (%1)").arg(Text));
}

void TIRCForm::LoggedInToServer()
{
    Reconnection.Policy.LoggedIn(std::chrono::steady_clock::now());
    Reconnection.Attempting = false;
    if (!Reconnection.RejoinDue)
        return;
    Reconnection.RejoinDue = false;
    AddSystemMsg(stamped(QStringLiteral("*** Reconnected to %1").arg(BracketedHost(Reconnection.Host.toQString()))));
    // Kept until the server confirms them, so that a loss before its echo
    // still joins them at the next attempt.
    for (const ShortString& line : Reconnection.Channels.RejoinLines())
        SendMsgToServer(line);
}
