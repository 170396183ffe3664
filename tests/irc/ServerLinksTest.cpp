// The channel a chat link to the connected server names.
#include "irc/ServerLinks.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

namespace {

struct ServerLinkCase {
    const char* name;
    const char* link;
    const char* channel; // nullptr: no channel of this server
};

class ServerLinkTable : public testing::TestWithParam<ServerLinkCase> {};

// The connected server is the same for each row, irc.example.net on port 6667, so only the link
// decides the result. A link without a port matches it, and one that names port 7000 does not.
TEST_P(ServerLinkTable, NamesTheChannelOfTheConnectedServer)
{
    const ServerLinkCase& c = GetParam();
    const auto channel = ChannelOfServerLink(QUrl(c.link), "irc.example.net", 6667);
    if (!c.channel)
        EXPECT_FALSE(channel.has_value()) << channel.value_or("").toStdString();
    else
        EXPECT_EQ(channel.value_or("(none)"), c.channel);
}

// A path name without a prefix gains "#", so "/chat" gives "#chat"; "/%23chat" is decoded first
// and gains no second one, and "&local" keeps its own. The web link is refused although its host
// and fragment match.
INSTANTIATE_TEST_SUITE_P(
    Links, ServerLinkTable,
    testing::Values(ServerLinkCase{"HashAsFragment", "irc://irc.example.net/#chat", "#chat"},
                    ServerLinkCase{"NameAsPath", "irc://irc.example.net/chat", "#chat"},
                    ServerLinkCase{"EncodedHash", "irc://irc.example.net/%23chat", "#chat"},
                    ServerLinkCase{"OtherPrefixKept", "irc://irc.example.net/&local", "&local"},
                    ServerLinkCase{"OptionsAfterAComma", "irc://irc.example.net/chat,needkey", "#chat"},
                    ServerLinkCase{"HostCaseIgnored", "ircs://IRC.Example.NET/#chat", "#chat"},
                    ServerLinkCase{"SamePort", "irc://irc.example.net:6667/#chat", "#chat"},
                    ServerLinkCase{"OtherPort", "irc://irc.example.net:7000/#chat", nullptr},
                    ServerLinkCase{"OtherServer", "irc://irc.other.net/#chat", nullptr},
                    ServerLinkCase{"NoChannel", "irc://irc.example.net/", nullptr},
                    ServerLinkCase{"HashAlone", "irc://irc.example.net/#", nullptr},
                    ServerLinkCase{"WebLink", "http://irc.example.net/#chat", nullptr}),
    CaseName);

} // namespace
