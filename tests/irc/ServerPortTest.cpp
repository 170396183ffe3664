// The connect dialog's port field: which texts ask for TLS, which for plain
// TCP, and which are no port at all.
#include "irc/ServerPort.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PortField, APortOfUpTo65535IsTaken)
{
    EXPECT_EQ(PortFromText(QStringLiteral("0")), 0);
    EXPECT_EQ(PortFromText(QStringLiteral("6667")), 6667);
    EXPECT_EQ(PortFromText(QStringLiteral("65535")), 65535);
}

// The plus only asks for TLS and is no part of the number: +7000 gives port 7000 with Secure set,
// while 7000 alone leaves it unset. Without a plus, 6697 alone among these ports turns Secure on.
TEST(PortField, SixSixNineSevenOrALeadingPlusMeanTls)
{
    struct Case {
        const char* text;
        uint16_t port;
        bool secure;
    };
    const Case cases[] = {
        {"6697", 6697, true},  {"+6697", 6697, true}, {"+7000", 7000, true}, {"+0", 0, true},
        {"+65535", 65535, true}, {"7000", 7000, false}, {"6667", 6667, false}, {"6698", 6698, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        const TServerPort port = ServerPortFromText(QString::fromLatin1(test.text));
        EXPECT_EQ(port.Port, test.port);
        EXPECT_EQ(port.Secure, test.secure);
    }
}

TEST(PortField, AMalformedFieldGivesTheFieldsConversionError)
{
    // One leading plus is taken off, and digits must follow it directly. A second sign or a blank
    // is refused, and +70000 fails because it is above 65535.
    for (const char* text : {"+", "+70000", "++1", "+-1", "+ 7000", "7000+", "+abc", ""}) {
        SCOPED_TRACE(text);
        try {
            ServerPortFromText(QString::fromLatin1(text));
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& error) {
            // The message quotes the field as typed, with its plus.
            EXPECT_EQ(error.Message.toStdString(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

} // namespace
