/*
 * Holds the parts of a SASL login that need no connection. PlainMessage builds the credentials as
 * base64, and AuthenticatePieces cuts such text to the size sent at once. SaslOutcomeOf sorts the
 * server's numeric replies, and SaslFailureReason words those that it sorts as failures.
 */
#include "Sasl.h"

#include "ReplyCodes.h"

std::string_view MechanismName(TSaslMechanism mechanism)
{
    return mechanism == TSaslMechanism::External ? "EXTERNAL" : "PLAIN";
}

QByteArray PlainMessage(std::string_view account, std::string_view password)
{
    // The account stands twice, as the identity to act as and the one that logs in. Account ab
    // with password c gives ab NUL ab NUL c, 7 bytes before the encoding.
    QByteArray message;
    message.append(account.data(), qsizetype(account.size()));
    message.append('\0');
    message.append(account.data(), qsizetype(account.size()));
    message.append('\0');
    message.append(password.data(), qsizetype(password.size()));
    return message.toBase64();
}

std::vector<std::string> AuthenticatePieces(std::string_view base64)
{
    std::vector<std::string> pieces;
    for (size_t at = 0; at < base64.size(); at += AuthenticatePiece)
        pieces.emplace_back(base64.substr(at, AuthenticatePiece));
    // A full last piece means that more follows, so a lone + must end the message. Empty text also
    // divides evenly and gives just that +.
    if (base64.size() % AuthenticatePiece == 0)
        pieces.emplace_back("+");
    return pieces;
}

TSaslOutcome SaslOutcomeOf(int code)
{
    switch (code) {
    case RPL_LOGGEDIN:
        return TSaslOutcome::LoggedIn;
    case RPL_SASLSUCCESS:
    // Being logged in already counts as success.
    case ERR_SASLALREADY:
        return TSaslOutcome::Success;
    case ERR_NICKLOCKED:
    case ERR_SASLFAIL:
    case ERR_SASLTOOLONG:
    case ERR_SASLABORTED:
    // This reply lists the mechanisms on offer when the requested one is not among them.
    case RPL_SASLMECHS:
        return TSaslOutcome::Failure;
    default:
        return TSaslOutcome::None;
    }
}

QString SaslFailureReason(int code, TSaslMechanism mechanism)
{
    switch (code) {
    case ERR_NICKLOCKED:
        return QStringLiteral("the account is locked, or the nick belongs to another account");
    case ERR_SASLFAIL:
        return mechanism == TSaslMechanism::External
                   ? QStringLiteral("the server did not accept the client certificate for the account")
                   : QStringLiteral("the server did not accept the account name or the password");
    case ERR_SASLTOOLONG:
        return QStringLiteral("the account name or the password is too long for the server");
    case ERR_SASLABORTED:
        return QStringLiteral("the server ended the login before it was done");
    case RPL_SASLMECHS:
        return QStringLiteral("the server does not offer the login mechanism %1")
            .arg(QString::fromLatin1(MechanismName(mechanism)));
    default:
        return QStringLiteral("the server refused the login (reply %1)").arg(code);
    }
}
