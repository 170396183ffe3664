#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Capability negotiation (CAP, version 302): at registration the program
// asks the server what it offers ("CAP LS 302"), requests what it uses
// ("CAP REQ :sasl"), and ends the negotiation ("CAP END"), after which the
// server completes the registration. These are the protocol's rules for
// the server's CAP lines, apart from any window.

// One item of a capability list: "sasl=PLAIN,EXTERNAL" is sasl with the
// value PLAIN,EXTERNAL; "multi-prefix" has no value. An acknowledgement's
// "-name" names one that was turned off.
struct TCapability {
    std::string_view name;
    std::string_view value;
    bool operator==(const TCapability&) const = default;
};
// The items of a list, as the server separates them by blanks.
std::vector<TCapability> CapabilityList(std::string_view list);

// A CAP line of the server, read from its parameters after the command
// word: the target (the nick, or "*" before it has one), the subcommand,
// "*" when further lines of the same reply follow, and the list.
struct TCapReply {
    std::string_view subcommand; // LS, ACK, NAK, NEW, DEL, LIST
    bool more = false;
    std::string_view list;
};
// Nothing for a line that is not one (too few or too many parameters, or
// a subcommand that is not a word of capital letters).
std::optional<TCapReply> ReadCapReply(const std::vector<std::string_view>& parameters);

// The capabilities a server offered over the lines of its LS reply. A
// server offers a few dozen; past MaxOffered the rest of a flood is
// dropped, so that no list of lines grows the program's memory.
class TOfferedCapabilities {
public:
    static constexpr size_t MaxOffered = 200;
    void Add(std::string_view list);
    bool Offers(std::string_view name) const;
    // The value of an offered capability, empty when it has none.
    std::string_view Value(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> offered;
};

// The capabilities the program requests of a server that offers them, as
// the list of "CAP REQ": multi-prefix always (the user list keeps every
// rank a names reply gives), sasl when the account is to be logged in.
// Empty when there is nothing to request.
std::string CapabilitiesToRequest(const TOfferedCapabilities& offered, bool accountLogin);
// Whether a list names the capability: an acknowledgement's "-sasl"
// turns sasl off and does not name it.
bool ListsCapability(std::string_view list, std::string_view name);

// Whether a mechanism is among those the value of "sasl" names
// ("PLAIN,EXTERNAL"); a server that names none lets the client try.
bool OffersMechanism(std::string_view saslValue, std::string_view mechanism);

// Where the negotiation of the current connection stands.
struct TCapNegotiation {
    enum class TStep {
        Off,            // nothing asked (no connection, or the login not begun)
        Listing,        // CAP LS sent, the reply not complete
        Requesting,     // CAP REQ sent, no ACK or NAK yet
        Authenticating, // the account login runs (irc/Sasl.h)
        Ended,          // CAP END sent, or the server does not negotiate
    };
    TStep Step = TStep::Off;
    TOfferedCapabilities Offered;
    // The list of the request that waits for its answer.
    std::string Requested;
    // The server has answered a CAP line: it knows the command.
    bool ServerAnswered = false;
    // The server asked for the account's credentials ("AUTHENTICATE +")
    // and has been given them: a second request is not answered.
    bool CredentialsSent = false;
};
