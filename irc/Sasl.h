#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

// The account login while registering (SASL), apart from any window: the
// mechanisms the program speaks, the message PLAIN sends, the pieces the
// AUTHENTICATE command carries it in, and what the server's replies mean.

enum class TSaslMechanism { Plain, External };
// "PLAIN", "EXTERNAL": the names the server knows them by.
std::string_view MechanismName(TSaslMechanism mechanism);

// PLAIN's message, base64: the account to act as, NUL, the account that
// logs in, NUL, the password. The program acts as the account it logs in.
QByteArray PlainMessage(std::string_view account, std::string_view password);

// The AUTHENTICATE arguments that carry a base64 message: pieces of 400
// bytes, the last one shorter; a message whose length is a multiple of 400
// (an empty one too) ends with "+", so that the server knows it is whole.
constexpr size_t AuthenticatePiece = 400;
std::vector<std::string> AuthenticatePieces(std::string_view base64);

// What a reply of the account login says.
enum class TSaslOutcome {
    None,     // not a reply of the login
    LoggedIn, // 900: the account the connection is logged into
    Success,  // 903: the login succeeded (907: it had already)
    Failure,  // 902, 904, 905, 906, 908: it failed, for the reason below
};
TSaslOutcome SaslOutcomeOf(int code);
// Why a failure reply failed, in words the user understands.
QString SaslFailureReason(int code, TSaslMechanism mechanism);
