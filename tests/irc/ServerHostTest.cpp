// The connect dialog's host field: a name or an address, an IPv6 address
// in brackets or alone, each but the bare IPv6 address with a port of its
// own that follows the port field's rules; and what is wrong with a field
// that names no server.
#include "irc/ServerHost.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(HostField, SplitsIntoHostAndPort)
{
    struct Case {
        const char* text;
        const char* host;
        // No port and an empty port are different results: "[::1]" leaves this unset, while
        // "[::1]:" sets it to "".
        std::optional<const char*> port;
    };
    // A bare address passes only where cutting off its last group leaves no address. "2001:db8::1"
    // would leave "2001:db8:", "2001:db8:0:0:0:0:0:1" would leave seven groups, and "cafe" is not
    // a decimal number.
    const Case cases[] = {
        {"irc.example.org", "irc.example.org", std::nullopt},
        {"192.0.2.1", "192.0.2.1", std::nullopt},
        {"irc.example.org:6697", "irc.example.org", "6697"},
        {"192.0.2.1:+7000", "192.0.2.1", "+7000"},
        {"[::1]", "::1", std::nullopt},
        {"[::1]:6697", "::1", "6697"},
        {"[::1]:+6697", "::1", "+6697"},
        {"[2001:db8::1]:7000", "2001:db8::1", "7000"},
        {"[::1]:", "::1", ""}, // the port field's rule names what is wrong
        {"[fe80::1%lo]", "fe80::1%lo", std::nullopt},
        {"[fe80::1%1]:6667", "fe80::1%1", "6667"},
        {"[::ffff:192.0.2.1]", "::ffff:192.0.2.1", std::nullopt},
        // Alone, where the last group cannot be a port.
        {"::1", "::1", std::nullopt},
        {"2001:db8::1", "2001:db8::1", std::nullopt},
        {"2001:db8:0:0:0:0:0:1", "2001:db8:0:0:0:0:0:1", std::nullopt},
        {"2001:db8::cafe", "2001:db8::cafe", std::nullopt},
        {"fe80::1%lo", "fe80::1%lo", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        QString error;
        const std::optional<TServerHost> split = SplitServerHost(QString::fromLatin1(test.text), error);
        // Must be an ASSERT, since the lines below dereference the result; a failure here also
        // ends the loop, so later rows are not run.
        ASSERT_TRUE(split.has_value()) << error.toStdString();
        EXPECT_EQ(split->Host, QString::fromLatin1(test.host));
        EXPECT_EQ(split->Port.has_value(), test.port.has_value());
        // A port on one side only has already failed in the line above; this guard keeps the
        // comparison from reading an empty optional.
        if (split->Port && test.port) {
            EXPECT_EQ(*split->Port, QString::fromLatin1(*test.port));
        }
    }
}

// A refused field returns no value and fills the error text, which is compared whole. The text
// quotes the field with control characters escaped, so the line break in "::1\r\n" appears as
// visible \r\n.
TEST(HostField, AFieldThatNamesNoServerSaysWhy)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"[", "\"[\" is not an IPv6 address: \"]\" is missing"},
        {"[::1", "\"[::1\" is not an IPv6 address: \"]\" is missing"},
        {"[::1:6697", "\"[::1:6697\" is not an IPv6 address: \"]\" is missing"},
        {"[]", "\"[]\" is not an IPv6 address"},
        {"[zz::1]", "\"[zz::1]\" is not an IPv6 address"},
        {"[192.0.2.1]", "\"[192.0.2.1]\" is not an IPv6 address"},
        {"[irc.example.org]:6667", "\"[irc.example.org]\" is not an IPv6 address"},
        {"[::1%]", "\"[::1%]\" is not an IPv6 address"},
        {"[::1]6697", "\"[::1]6697\": only \":\" and a port may follow \"]\""},
        {"[::1]]", "\"[::1]]\": only \":\" and a port may follow \"]\""},
        {"[fe80::1%nosuch0]", "\"[fe80::1%nosuch0]\": this machine has no network interface \"nosuch0\""},
        {"zz::1", "\"zz::1\" is not an IPv6 address"},
        {"irc.example.org:66:67", "\"irc.example.org:66:67\" is not an IPv6 address"},
        {"::1\r\n", "\"::1\\r\\n\" is not an IPv6 address"},
        // Alone, an address whose last group could be a port.
        {"2001:db8::1:6697",
         "\"2001:db8::1:6697\" may be an address or an address and a port: write [2001:db8::1:6697] or "
         "[2001:db8::1]:6697"},
        {"::1:2", "\"::1:2\" may be an address or an address and a port: write [::1:2] or [::1]:2"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        // Declared anew for each row, so a message left by an earlier row cannot satisfy this one.
        QString error;
        EXPECT_FALSE(SplitServerHost(QString::fromLatin1(test.text), error).has_value());
        EXPECT_EQ(error.toStdString(), test.error);
    }
}

// Adding brackets must be repeatable: a host that already has them, with or without a port, comes
// back unchanged, as do names and IPv4 addresses.
TEST(HostField, AnIPv6AddressIsWrittenInBracketsInALine)
{
    EXPECT_EQ(BracketedHost(QStringLiteral("::1")), QStringLiteral("[::1]"));
    EXPECT_EQ(BracketedHost(QStringLiteral("fe80::1%lo")), QStringLiteral("[fe80::1%lo]"));
    EXPECT_EQ(BracketedHost(QStringLiteral("[::1]")), QStringLiteral("[::1]"));
    EXPECT_EQ(BracketedHost(QStringLiteral("[::1]:6697")), QStringLiteral("[::1]:6697"));
    EXPECT_EQ(BracketedHost(QStringLiteral("192.0.2.1")), QStringLiteral("192.0.2.1"));
    EXPECT_EQ(BracketedHost(QStringLiteral("irc.example.org")), QStringLiteral("irc.example.org"));
}

} // namespace
