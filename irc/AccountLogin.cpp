// The capability negotiation and the account login while registering.
// With NICK the program sends the server password (PASS) when there is
// one and "CAP LS 302"; the server then holds the registration until
// "CAP END". The program requests multi-prefix wherever it is offered.
// When the settings name an account and the server offers "sasl", the
// program requests it too and logs in (PLAIN or EXTERNAL) before
// CAP END, so the account is known before any JOIN, also after a
// reconnect. A server without capabilities (it refuses CAP, registers
// without answering it, or stays silent for CapAnswer) registers as it
// always did: nothing here waits for an answer that may not come.
// EXTERNAL logs in with the client certificate that the secure connection
// showed; its fingerprint is told so that the user can register it with
// the network's services.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "dialogs/Ircconn.h"
#include "irc/Capabilities.h"
#include "irc/PaneRows.h"
#include "irc/Protocol.h"
#include "irc/ReplyCodes.h"
#include "irc/Sasl.h"
#include "net/Sockets.h"
#include "platform/ModalBox.h"

#include <QFile>
#include <QTimer>

namespace {

using TStep = TCapNegotiation::TStep;

TCapNegotiation& negotiation()
{
    return AccountLogin.Negotiation;
}

const TAccountSettings& account()
{
    return AccountLogin.Account;
}

QString mechanismName()
{
    return QString::fromLatin1(MechanismName(account().Mechanism));
}

// The command word of the line being interpreted: token 0 on a line
// without prefix (as servers send AUTHENTICATE), else token 1.
int commandIndex()
{
    return CurrentLine.view().starts_with(':') ? 1 : 0;
}

// The negotiation is over: the server may complete the registration. A
// server that has welcomed the connection is not waiting for it.
void endNegotiation(TIRCForm& form)
{
    form.CapTimer->stop();
    if (!Welcomed)
        form.SendMsgToServer("CAP END");
    negotiation().Step = TStep::Ended;
}

// An error box, also where no server line is being interpreted (the time-out).
void accountBox(TIRCForm& form, const QString& text)
{
    if (form.InterpretingServerLine())
        form.ServerLineMessage(text, TMsgDlgType::mtError);
    else
        MessageDlg(text, TMsgDlgType::mtError);
}

QString consequence()
{
    return account().DisconnectOnFailure
               ? QStringLiteral("The connection is closed, as the account settings ask (OnFailure=disconnect).")
               : QStringLiteral("The connection goes on without the account: channels and services that need it "
                                "will not admit you.");
}

TClientCertificate certificateOf(const TAccountSettings& settings)
{
    return {QFile::encodeName(settings.Certificate).toStdString(), QFile::encodeName(settings.Key).toStdString()};
}

// The fingerprint of the client certificate, and how the services learn it.
QString fingerprintText()
{
    const QString fingerprint = QString::fromStdString(CertificateFingerprint(certificateOf(account()).CertificateFile));
    if (fingerprint.isEmpty())
        return {};
    return QStringLiteral("The client certificate's SHA-256 fingerprint is %1. Services know it once it is "
                          "registered with the account (for example \"/msg NickServ CERT ADD %1\" while logged in).")
        .arg(fingerprint);
}

// After the failure's own words: the connection closes, or a line in the
// system pane keeps what happened.
void goOnOrDisconnect(TIRCForm& form, const QString& reason)
{
    if (account().DisconnectOnFailure) {
        form.Disconnect1Click();
        ConnectDlg->show();
        ConnectDlg->raise();
        return;
    }
    form.AddSystemMsg(LineString::fromQString(QStringLiteral("*** Not logged in to the account %1 (%2); going on without it")
                                                  .arg(account().Shown(), reason)));
}

// The server cannot log the account in (no capabilities, no SASL, no such
// mechanism, no answer): told in the system pane, or in a box when the
// connection closes for it.
void accountNotUsed(TIRCForm& form, const QString& reason)
{
    if (!account().Wanted())
        return;
    if (account().DisconnectOnFailure)
        accountBox(form, QStringLiteral("The account %1 cannot be used: %2.\n\n%3").arg(account().Shown(), reason,
                                                                                       consequence()));
    goOnOrDisconnect(form, reason);
}

// The server refused the login: always a box, which says why and what follows.
void accountFailed(TIRCForm& form, int code)
{
    const QString reason = SaslFailureReason(code, account().Mechanism);
    const LineString said = token(code == RPL_SASLMECHS ? 4 : 3);
    QString text = QStringLiteral("Logging in to the account %1 failed: %2.").arg(account().Shown(), reason);
    if (code == RPL_SASLMECHS)
        text += QStringLiteral("\nThe server offers: %1.").arg(token(3).toQString());
    else if (!said.isEmpty())
        text += QStringLiteral("\nThe server says: %1").arg(WithoutFormatting(said.view()).toQString());
    if (account().Mechanism == TSaslMechanism::External)
        text += QStringLiteral("\n\n") + fingerprintText();
    endNegotiation(form);
    accountBox(form, text + QStringLiteral("\n\n") + consequence());
    goOnOrDisconnect(form, reason);
}

// Sends a request and waits for its answer.
void request(TIRCForm& form, const std::string& list)
{
    negotiation().Step = TStep::Requesting;
    negotiation().Requested = list;
    form.SendMsgToServer("CAP REQ :" + ShortString(list));
    form.CapTimer->start(ConnectionTimes.CapAnswer);
}

bool saslRequested()
{
    return ListsCapability(negotiation().Requested, "sasl");
}

// Why the account cannot be logged in on this server; empty when it can
// (or when there is no account to log in).
QString saslUnusable(const TOfferedCapabilities& offered)
{
    if (!account().Wanted())
        return {};
    if (!offered.Offers("sasl"))
        return QStringLiteral("the server does not offer an account login (SASL)");
    if (!OffersMechanism(offered.Value("sasl"), MechanismName(account().Mechanism)))
        return QStringLiteral("the server does not offer the login mechanism %1 (only %2)")
            .arg(mechanismName(), QString::fromUtf8(offered.Value("sasl")));
    if (account().Mechanism == TSaslMechanism::External && !(ServerSocket && ServerSocket->Secure()))
        return QStringLiteral("EXTERNAL logs in with the client certificate, which needs a secure connection");
    return {};
}

// The server's whole list of capabilities has come: what the program uses
// is requested, sasl when an account is to be logged in and the server
// can do it.
void capabilitiesListed(TIRCForm& form)
{
    const TOfferedCapabilities& offered = negotiation().Offered;
    const QString unusable = saslUnusable(offered);
    // A connection that closes for it asks for nothing more.
    if (!unusable.isEmpty() && account().DisconnectOnFailure) {
        endNegotiation(form);
        accountNotUsed(form, unusable);
        return;
    }
    const std::string wanted = CapabilitiesToRequest(offered, account().Wanted() && unusable.isEmpty());
    if (wanted.empty())
        endNegotiation(form);
    else
        request(form, wanted);
    if (!unusable.isEmpty())
        accountNotUsed(form, unusable);
}

// The answer to the request. The server grants or refuses a request
// whole: a refusal of several is asked again for the account login alone,
// which matters more than the ranks.
void capabilitiesAnswered(TIRCForm& form, const TCapReply& reply)
{
    const bool granted = reply.subcommand == "ACK";
    if (!granted && saslRequested() && negotiation().Requested != "sasl") {
        request(form, "sasl");
        return;
    }
    if (!saslRequested()) {
        endNegotiation(form);
        return;
    }
    if (!granted || !ListsCapability(reply.list, "sasl")) {
        endNegotiation(form);
        accountNotUsed(form, QStringLiteral("the server refused the account login (SASL)"));
        return;
    }
    negotiation().Step = TStep::Authenticating;
    form.SendMsgToServer("AUTHENTICATE " + ShortString(MechanismName(account().Mechanism)));
    form.CapTimer->start(ConnectionTimes.SaslAnswer);
}

void capabilityLine(TIRCForm& form, int at)
{
    const std::optional<TCapReply> reply = ReadCapReply(ParametersFrom(at + 1));
    // Garbage is no answer: the time-out still ends the negotiation.
    if (!reply)
        return;
    TCapNegotiation& state = negotiation();
    state.ServerAnswered = true;
    if (reply->subcommand == "LS" && state.Step == TStep::Listing) {
        state.Offered.Add(reply->list);
        if (!reply->more)
            capabilitiesListed(form);
    } else if ((reply->subcommand == "ACK" || reply->subcommand == "NAK") && state.Step == TStep::Requesting) {
        capabilitiesAnswered(form, *reply);
    }
}

// The server asks for the credentials ("AUTHENTICATE +"): once, and only
// for the login the program began. Any other request is not answered, so
// that no password goes where it was not asked for.
bool credentialsAsked(TIRCForm& form, int at)
{
    TCapNegotiation& state = negotiation();
    if (state.Step != TStep::Authenticating || state.CredentialsSent || token(at + 1) != "+")
        return false;
    state.CredentialsSent = true;
    if (account().Mechanism == TSaslMechanism::External) {
        // The certificate of the connection is the credential.
        form.SendMsgToServer("AUTHENTICATE +");
        return true;
    }
    const QByteArray message = PlainMessage(account().Name.toUtf8().toStdString(),
                                            account().Password.toUtf8().toStdString());
    for (const std::string& piece : AuthenticatePieces(std::string_view(message.constData(), size_t(message.size()))))
        form.SendLoginLine("AUTHENTICATE " + piece);
    return true;
}

} // namespace

void TIRCForm::BeginCapabilities()
{
    AccountLogin = {};
    AccountLogin.Account = ReadAccountSettings(SettingsFile(), AccountSecrets);
    if (ServerSocket && ServerSocket->Secure() && !account().Certificate.isEmpty())
        AddSystemMsg(LineString::fromQString(QStringLiteral("*** ") + fingerprintText()));
    const QByteArray serverPassword = AccountLogin.Account.ServerPassword.toUtf8();
    // Before everything else: a bouncer knows the user by it.
    if (!serverPassword.isEmpty())
        SendLoginLine("PASS :" + serverPassword.toStdString());
    negotiation().Step = TStep::Listing;
    SendMsgToServer("CAP LS 302");
    CapTimer->start(ConnectionTimes.CapAnswer);
}

bool TIRCForm::AccountLine()
{
    const int at = commandIndex();
    if (token(at) == "CAP") {
        capabilityLine(*this, at);
        return true;
    }
    return token(at) == "AUTHENTICATE" && credentialsAsked(*this, at);
}

bool TIRCForm::AccountReply(int ReplyCode)
{
    TCapNegotiation& state = negotiation();
    // A server that does not know CAP says so, to the LS and to the END
    // after the time-out alike; old servers refuse every command before
    // the registration.
    const bool refusesCap = (ReplyCode == ERR_UNKNOWNCOMMAND && token(3) == "CAP") ||
                            (ReplyCode == ERR_NOTREGISTERED && state.Step == TStep::Listing);
    if (refusesCap && !state.ServerAnswered && state.Step != TStep::Off) {
        if (state.Step == TStep::Listing) {
            CapTimer->stop();
            state.Step = TStep::Ended;
            accountNotUsed(*this, QStringLiteral("the server does not negotiate capabilities, so it offers no "
                                                 "account login (SASL)"));
        }
        return true;
    }
    switch (SaslOutcomeOf(ReplyCode)) {
    case TSaslOutcome::LoggedIn:
        AddSystemMsg("*** You are now logged in as " + token(4));
        return true;
    case TSaslOutcome::Success:
        if (state.Step != TStep::Authenticating)
            return false;
        endNegotiation(*this);
        return true;
    case TSaslOutcome::Failure:
        if (state.Step != TStep::Authenticating)
            return false;
        accountFailed(*this, ReplyCode);
        return true;
    case TSaslOutcome::None:
        break;
    }
    return false;
}

void TIRCForm::CapabilitiesWelcomed()
{
    TCapNegotiation& state = negotiation();
    if (state.Step == TStep::Off || state.Step == TStep::Ended)
        return;
    CapTimer->stop();
    state.Step = TStep::Ended;
    accountNotUsed(*this, QStringLiteral("the server registered the connection without an account login (SASL)"));
}

void TIRCForm::CapTimerTimer()
{
    TCapNegotiation& state = negotiation();
    QString reason;
    switch (state.Step) {
    case TStep::Listing:
        reason = state.ServerAnswered ? QStringLiteral("the server's list of capabilities did not end within %1 s")
                                      : QStringLiteral("the server did not answer CAP within %1 s");
        reason = reason.arg(ConnectionTimes.CapAnswer / 1000.0);
        break;
    case TStep::Requesting:
        // Without the account login, what was asked for is only missed.
        if (!saslRequested()) {
            endNegotiation(*this);
            return;
        }
        reason = QStringLiteral("the server did not answer the request for SASL within %1 s")
                     .arg(ConnectionTimes.CapAnswer / 1000.0);
        break;
    case TStep::Authenticating:
        // The server is told that the login is given up.
        SendMsgToServer("AUTHENTICATE *");
        reason = QStringLiteral("the server did not finish the account login within %1 s")
                     .arg(ConnectionTimes.SaslAnswer / 1000.0);
        break;
    case TStep::Off:
    case TStep::Ended:
        return;
    }
    endNegotiation(*this);
    accountNotUsed(*this, reason);
}

void TIRCForm::OfferClientCertificate(bool Secure)
{
    ClientSocket1->SetClientCertificate(Secure ? certificateOf(ReadAccountSettings(SettingsFile()))
                                               : TClientCertificate());
}
