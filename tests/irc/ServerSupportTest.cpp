// What the server says it supports, read from its 004 and 005 replies as
// real servers send them, and what the program makes of a server that says
// nothing or says it badly.
#include "irc/ServerSupport.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <string>
#include <vector>

namespace {

// The parameters of a reply after the own nick, as the numeric handler
// passes them: blank-separated, the text after " :" as one.
std::vector<std::string> parametersOf(const std::string& afterNick)
{
    std::vector<std::string> parameters;
    // A colon starts the closing text only after a blank, so the one inside CHANLIMIT=#&+:10 stays
    // part of its word. When no such text exists, find gives npos and the substr below takes the
    // whole line.
    const size_t trailing = afterNick.find(" :");
    for (const QByteArray& word : QByteArray::fromStdString(afterNick.substr(0, trailing)).split(' '))
        if (!word.isEmpty())
            parameters.push_back(word.toStdString());
    if (trailing != std::string::npos)
        parameters.push_back(afterNick.substr(trailing + 2));
    return parameters;
}

std::vector<std::string_view> views(const std::vector<std::string>& texts)
{
    // The views point into the strings of texts, so the vector passed in must outlive the result.
    return {texts.begin(), texts.end()};
}

// Starts from a fresh object, reads the 004 parameters if there are any, then the 005 lines in the
// order given. The order matters: a later line can replace or take back what an earlier one said,
// as -NETWORK does.
TServerSupport after(std::initializer_list<std::string> isupportLines, const std::string& myInfo = {})
{
    TServerSupport support;
    if (!myInfo.empty()) {
        // Kept in a named variable because the views made from it borrow its strings during the
        // call.
        const auto parameters = parametersOf(myInfo);
        support.ReadMyInfo(views(parameters));
    }
    for (const std::string& line : isupportLines) {
        const auto parameters = parametersOf(line);
        support.ReadISupport(views(parameters));
    }
    return support;
}

// The result keeps the order of the letters asked about, so a comparison with the full default
// string shows at once which letter is missing.
std::string offeredChannelModes(const TServerSupport& support, std::string_view letters = "opsitnmlbvk")
{
    std::string offered;
    for (char letter : letters)
        if (support.OffersChannelMode(letter))
            offered += letter;
    return offered;
}

TEST(ServerSupport, NgircdOffersNoPrivateChannelsAndFiveModesALine)
{
    const TServerSupport support =
        after({"RFC2812 IRCD=ngIRCd CHARSET=UTF-8 CASEMAPPING=ascii PREFIX=(qaohv)~&@%+ CHANTYPES=#&+ "
               "CHANMODES=beI,k,l,imMnOPQRstVz CHANLIMIT=#&+:10 :are supported on this server",
               "CHANNELLEN=50 NICKLEN=9 TOPICLEN=490 AWAYLEN=127 KICKLEN=400 MODES=5 MAXLIST=beI:50 EXCEPTS=e "
               "INVEX=I PENALTY FNC :are supported on this server"},
              "irc.test ngircd-26.1 abBcCFiIoqrRswx abehiIklmMnoOPqQrRstvVz");
    // Only p is missing. The letters o and v come from PREFIX and the rest from CHANMODES, which
    // holds a capital P but no small one, so letter case counts in mode letters.
    EXPECT_EQ(offeredChannelModes(support), "ositnmlbvk");
    EXPECT_EQ(support.modesPerLine, 5);
    EXPECT_EQ(support.prefixModes, "qaohv");
    EXPECT_EQ(support.prefixMarks, "~&@%+");
    EXPECT_TRUE(support.OffersUserMode('i') && support.OffersUserMode('s') && support.OffersUserMode('w'));
    EXPECT_EQ(support.TargetsPerLine("NAMES"), 1) << "no TARGMAX: one target a line";
    // The plus counts as a channel prefix here because CHANTYPES=#&+ names it; a server that says
    // nothing about CHANTYPES gets only # and &.
    EXPECT_TRUE(support.IsChannelName("+modeless"));
}

TEST(ServerSupport, InspircdOffersEveryBoxAndTwentyModesALine)
{
    const TServerSupport support =
        after({"AWAYLEN=200 CASEMAPPING=rfc1459 CHANLIMIT=#:20 CHANMODES=b,k,l,imnpst CHANNELLEN=64 CHANTYPES=# "
               "ELIST=CMNTU HOSTLEN=64 KEYLEN=32 KICKLEN=255 LINELEN=512 MAXLIST=b:100 :are supported by this server",
               "MAXTARGETS=20 MODES=20 NAMELEN=128 NETWORK=Testnet NICKLEN=30 PREFIX=(ov)@+ SAFELIST STATUSMSG=@+ "
               "TOPICLEN=307 USERLEN=10 USERMODES=,,s,iow WHOX :are supported by this server"},
              "irc.insp.test InspIRCd-3 iosw biklmnopstv :bklov");
    EXPECT_EQ(offeredChannelModes(support), "opsitnmlbvk");
    EXPECT_EQ(support.modesPerLine, 20);
    // MAXTARGETS=20 does not change this answer: with no TARGMAX the limit stays at one target a
    // line.
    EXPECT_EQ(support.TargetsPerLine("LIST"), 1);
    EXPECT_TRUE(support.IsChannelName("#chat"));
    EXPECT_FALSE(support.IsChannelName("&local")) << "only # is a channel there";
    EXPECT_EQ(support.network, "Testnet");
}

TEST(ServerSupport, TheNetworkIsNamedUntilTheServerTakesItBack)
{
    EXPECT_EQ(TServerSupport().network, "") << "not said";
    EXPECT_EQ(after({"NETWORK=Libera.Chat :are supported"}).network, "Libera.Chat");
    // The minus form on a later line clears the name that the earlier line had set.
    EXPECT_EQ(after({"NETWORK=Libera.Chat :are supported", "-NETWORK :are supported"}).network, "");
}

TEST(ServerSupport, ChannelNamesBeginWithHashOrAmpersandUntilTheServerSaysOtherwise)
{
    const TServerSupport support;
    EXPECT_TRUE(support.IsChannelName("#chat"));
    EXPECT_TRUE(support.IsChannelName("&local"));
    EXPECT_FALSE(support.IsChannelName("bob"));
    EXPECT_FALSE(support.IsChannelName("+modeless"));
    EXPECT_FALSE(support.IsChannelName(""));
    // Both words stand in one line and are read from left to right. CHANTYPES=# alone would refuse
    // &local, so its acceptance shows that the default came back.
    EXPECT_TRUE(after({"CHANTYPES=# -CHANTYPES"}).IsChannelName("&local")) << "taken back to the default";
}

TEST(ServerSupport, TargmaxGivesTargetsPerCommand)
{
    const TServerSupport support =
        after({"TARGMAX=NAMES:1,list:1,KICK:1,WHOIS:1,PRIVMSG:4,NOTICE:4,ACCEPT:,MONITOR: :are supported"});
    EXPECT_EQ(support.TargetsPerLine("NAMES"), 1);
    EXPECT_EQ(support.TargetsPerLine("LIST"), 1) << "command names are read in capitals";
    EXPECT_EQ(support.TargetsPerLine("PRIVMSG"), 4);
    // Zero stands for no limit, so a caller must not take it as room for no targets. It differs
    // from the 1 that a command absent from the list gets.
    EXPECT_EQ(support.TargetsPerLine("ACCEPT"), 0) << "an empty limit is no limit";
    EXPECT_EQ(support.TargetsPerLine("JOIN"), 1) << "a command not named: one a line";
}

TEST(ServerSupport, WithoutAnyReplyEveryLetterIsOfferedWithTheClassicParameters)
{
    const TServerSupport support;
    EXPECT_EQ(offeredChannelModes(support), "opsitnmlbvk");
    EXPECT_TRUE(support.OffersUserMode('w'));
    EXPECT_EQ(support.modesPerLine, 3);
    // These four need a parameter both when set and when unset. The letter l, checked below, needs
    // one only when set, since removing a limit names no number.
    for (char letter : std::string("kbov"))
        EXPECT_TRUE(support.TakesParameterWhenSet(letter) && support.TakesParameterWhenUnset(letter)) << letter;
    EXPECT_TRUE(support.TakesParameterWhenSet('l'));
    EXPECT_FALSE(support.TakesParameterWhenUnset('l'));
    for (char letter : std::string("psitnm"))
        EXPECT_FALSE(support.TakesParameterWhenSet(letter)) << letter;
}

TEST(ServerSupport, MyInfoAloneSaysTheLetters)
{
    // The third word lists the user modes and the fourth the channel modes. With bklmnotv as the
    // fourth, the letters p, s and i drop out of the default eleven. The s in the first word is
    // the server's name and does not make s a user mode.
    const TServerSupport support = after({}, "s ver iw bklmnotv");
    EXPECT_EQ(offeredChannelModes(support), "otnmlbvk");
    EXPECT_FALSE(support.OffersUserMode('s'));
}

TEST(ServerSupport, TheModeGroupsSayWhichLettersTakeParameters)
{
    // The four CHANMODES groups are split by commas: letters of the first two take a parameter
    // both ways, those of the third only when set, those of the last never. A PREFIX letter such
    // as q takes one too, because it names a user.
    const TServerSupport support = after({"CHANMODES=beI,kf,lj,imnpst PREFIX=(qov)~@+"});
    EXPECT_TRUE(support.TakesParameterWhenUnset('f'));
    EXPECT_TRUE(support.TakesParameterWhenSet('j'));
    EXPECT_FALSE(support.TakesParameterWhenUnset('j'));
    EXPECT_TRUE(support.TakesParameterWhenSet('q'));
    EXPECT_FALSE(support.TakesParameterWhenSet('m'));
    EXPECT_FALSE(support.OffersChannelMode('z'));
}

struct BadValueCase {
    const char* name;
    std::string line;
    // An empty optional means that the server sets no limit, which is not the same as the default
    // of 3.
    std::optional<int> modes;
    std::string prefixModes;
};

// Found by GoogleTest through the argument's namespace, so a failing case is reported by its name
// and not as raw bytes.
void PrintTo(const BadValueCase& c, std::ostream* out) { *out << c.name; }

class ServerSupportValues : public testing::TestWithParam<BadValueCase> {};

TEST_P(ServerSupportValues, AreReadOrFallBack)
{
    // The first line sets values that differ from the defaults, 4 against 3 and ohv against ov.
    // The result therefore tells three outcomes apart: the tested line left a value alone, put the
    // default back, or emptied it.
    const TServerSupport support = after({"MODES=4 PREFIX=(ohv)@%+", GetParam().line});
    EXPECT_EQ(support.modesPerLine, GetParam().modes);
    EXPECT_EQ(support.prefixModes, GetParam().prefixModes);
}

// A value that cannot be read does not leave the earlier one in force: MODES=many lifts the limit
// of 4, and PREFIX=(ov)@, with two letters for one mark, empties the whole prefix instead of
// keeping o. Only the minus form goes back to the defaults.
INSTANTIATE_TEST_SUITE_P(
    Values, ServerSupportValues,
    testing::Values(BadValueCase{"ModesWithoutValueIsNoLimit", "MODES :are supported", std::nullopt, "ohv"},
                    BadValueCase{"ModesNotANumberIsNoLimit", "MODES=many", std::nullopt, "ohv"},
                    BadValueCase{"NegatedModesGoBackToTheDefault", "-MODES -PREFIX", 3, "ov"},
                    BadValueCase{"PrefixOfUnequalHalvesIsNone", "PREFIX=(ov)@", 4, ""},
                    BadValueCase{"PrefixWithoutParenthesesIsNone", "PREFIX=ov@+", 4, ""},
                    BadValueCase{"OnlyTheClosingTextChangesNothing", ":are supported by this server", 4, "ohv"},
                    BadValueCase{"EmptyValuesChangeNothingElse", "= =x CHANMODES= TARGMAX", 4, "ohv"}),
    CaseName);

} // namespace
