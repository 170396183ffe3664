// Trust in the server's certificate that the user can see: the pins of the
// certificates the user trusts although no known authority vouches for
// them, the box that asks before one is trusted (nothing is sent to the
// server until then: its connection has ended in the handshake), the box
// of a certificate that has changed, and the "TLS" mark of an encrypted
// connection.
#include "CertificateTrust.h"

#include "CertificatePins.h"
#include "SecureMark.h"
#include "ServerHost.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "dialogs/Ircconn.h"
#include "net/Sockets.h"
#include "platform/Exception.h"
#include "platform/ModalBox.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The pins live beside the settings file.
TCertificatePins Pins()
{
    const QDir folder = QFileInfo(SettingsFile().FileName()).dir();
    return TCertificatePins(folder.filePath(QString::fromLatin1(TCertificatePins::FileName)));
}

QString ShownHost(const ShortString& host)
{
    return BracketedHost(host.toQString());
}

QString ChangedText(const QString& refusal, const std::string& trusted, const TServerCertificate& seen,
                    const QString& key)
{
    return QStringLiteral("%1\n\nTrusted:\n%2\nNow:\n%3\n\n"
                          "The connection is refused: another server may be posing as this one. "
                          "If its operators have replaced the certificate, remove the line of %4 from %5 "
                          "in the settings folder, then connect again.")
        .arg(refusal, FingerprintLines(trusted), FingerprintLines(seen.Fingerprint), key,
             QString::fromLatin1(TCertificatePins::FileName));
}

} // namespace

QString TrustOfferText(const QString& refusal, const TServerCertificate& seen, const QString& host, uint16_t port)
{
    return QStringLiteral("%1\n\nSHA-256 fingerprint:\n%2\nIssuer: %3\n\n"
                          "Trust it only if this is the fingerprint the server's operators publish. "
                          "Once trusted, it is checked on every later connect to %4 port %5.")
        .arg(refusal, FingerprintLines(seen.Fingerprint), seen.Issuer.toQString(), host)
        .arg(port);
}

QString FingerprintLines(const std::string& fingerprint)
{
    // "AA:BB:...": the 16th byte ends at 47, and its colon goes.
    const QString text = QString::fromStdString(fingerprint);
    return text.size() > 48 ? text.left(47) + u'\n' + text.mid(48) : text;
}

QString TrustButtonText(const QString& host)
{
    return QStringLiteral("Trust this certificate for %1").arg(host);
}

void TIRCForm::PinTrustedCertificate(const ShortString& Host, uint16_t Port)
{
    ClientSocket1->SetPinnedCertificate(Pins().Find(Host.toQString(), Port));
}

bool TIRCForm::CertificateRefused(TSocket* Socket, const QString& Text)
{
    const TServerCertificate seen = Socket->ServerCertificate();
    if (seen.Trust != TServerTrust::Untrusted && seen.Trust != TServerTrust::Changed)
        return false;
    const ShortString host = ClientSocket1->Host();
    const uint16_t port = ClientSocket1->Port();
    const bool reconnecting = Reconnection.Attempting;
    // Neither the time-out nor a login step may act behind the box.
    EndAttempt();
    Reconnection.Attempting = false;

    if (seen.Trust == TServerTrust::Changed) {
        // Refused without an offer to trust the new one: that takes the
        // user's own hand in the pins.
        const std::string trusted = ClientSocket1->PinnedCertificate();
        ConnectFailed();
        MessageDlg(ChangedText(Text, trusted, seen, TCertificatePins::Key(host.toQString(), port)),
                   TMsgDlgType::mtError);
        return true;
    }
    if (!ChoiceDlg(TrustOfferText(Text, seen, ShownHost(host), port), TMsgDlgType::mtWarning,
                   TrustButtonText(ShownHost(host)))) {
        ConnectFailed();
        return true;
    }
    try {
        Pins().Pin(host.toQString(), port, seen.Fingerprint);
        if (reconnecting) {
            ReconnectNow();
        } else {
            OpenSocket(host, port, true);
        }
    } catch (const Exception&) {
        // The pin could not be kept, or the new attempt cannot start: the
        // attempt ends and the default error box says why.
        ConnectFailed();
        throw;
    }
    return true;
}

void TIRCForm::ShowSecureMark(TSocket* Socket)
{
    if (!Socket->Secure()) {
        HideSecureMark();
        return;
    }
    SecureMark->Show(ShownHost(ClientSocket1->Host()), Socket->SecureProtocol(), Socket->ServerCertificate());
}

void TIRCForm::HideSecureMark()
{
    SecureMark->Hide();
}
