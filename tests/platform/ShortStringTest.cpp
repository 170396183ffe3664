#include "platform/ShortString.h"

#include <gtest/gtest.h>
#include <string>

TEST(ShortString, ConcatenationCutsAt255Bytes)
{
    ShortString s(std::string(250, 'a'));
    s += "bcdefghij";
    EXPECT_EQ(s.length(), 255);
    EXPECT_EQ(s.view().substr(250), "bcdef");
    s += 'z';
    EXPECT_EQ(s.length(), 255);
    EXPECT_EQ(ShortString(std::string(300, 'x')).length(), 255);
    EXPECT_EQ((ShortString("ab") + "cd").view(), "abcd");
}

TEST(ShortString, CopyAndPosFollowPascalRules)
{
    ShortString s("nick!user@host");
    EXPECT_EQ(s.Pos("!"), 5);
    EXPECT_EQ(s.Pos("?"), 0);
    EXPECT_EQ(s.Copy(1, 4).view(), "nick");
    EXPECT_EQ(s.Copy(6, 255).view(), "user@host");
    EXPECT_EQ(s.Copy(0, 2).view(), "ni");
    EXPECT_TRUE(s.Copy(15, 3).isEmpty());
    EXPECT_TRUE(s.Copy(3, 0).isEmpty());
}

TEST(ShortString, Utf8EncodingKeepsCharactersWhole)
{
    // 127 two-byte characters are 254 bytes; the 128th would split at 255.
    QString text(128, QChar(0x00E9));
    ShortString s = ShortString::fromQString(text);
    EXPECT_EQ(s.length(), 254);
    EXPECT_EQ(s.toQString(), QString(127, QChar(0x00E9)));
}

TEST(ShortString, DecodingFallsBackToLatin1ForInvalidUtf8)
{
    EXPECT_EQ(ShortString("caf\xc3\xa9").toQString(), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(ShortString("caf\xe9").toQString(), QString::fromLatin1("caf\xe9"));
}

TEST(ShortString, DecodingAtTheLimitDropsACharacterTheCutSplit)
{
    // "a", 84 three-byte euro signs and two bytes of an 85th: a line cut at
    // 255 bytes still reads as UTF-8, without the split character.
    std::string euros = "a";
    for (int i = 0; i < 84; ++i)
        euros += "\xe2\x82\xac";
    euros += "\xe2\x82";
    ASSERT_EQ(euros.size(), 255u);
    EXPECT_EQ(ShortString(euros).toQString(), QStringLiteral("a") + QString(84, QChar(0x20AC)));
    // Shorter texts are not at the limit: a final lead byte means Latin-1.
    EXPECT_EQ(ShortString("caf\xc3").toQString(), QString::fromLatin1("caf\xc3"));
    // At the limit, bytes that are wrong inside the text still mean Latin-1.
    std::string spoiled = euros;
    spoiled[1] = '\xff';
    EXPECT_EQ(ShortString(spoiled).toQString(), QString::fromLatin1(spoiled.data(), 255));
}

TEST(ShortString, CutOfBytesThatAreNotUtf8KeepsTheFullLength)
{
    // A run of continuation bytes has no character start to step back to.
    QByteArray junk(300, '\x80');
    EXPECT_EQ(Utf8Cut(junk, 255).size(), 255);
    EXPECT_EQ(Utf8Cut(QByteArray("ab\xe2\x82\xac", 5), 4), QByteArray("ab"));
}

TEST(LineString, HoldsAProtocolLineAndCutsBeyondIt)
{
    LineString line(std::string(500, 'a'));
    line += std::string(20, 'b');
    EXPECT_EQ(line.length(), 512);
    EXPECT_EQ(line.view().substr(500), std::string(12, 'b'));
    line += 'z';
    EXPECT_EQ(line.length(), 512);
    EXPECT_EQ(line.Copy(501, 600).view(), std::string(12, 'b'));
    EXPECT_EQ(LineString::fromQString(QString(300, QChar(0x00E9))).length(), 512);
}

TEST(LineString, ConvertsToAndFromTheShortStringByTheSameCut)
{
    const LineString line(std::string(300, 'x'));
    const ShortString cut = line;
    EXPECT_EQ(cut.length(), 255);
    const LineString back = cut;
    EXPECT_EQ(back.length(), 255);
    // Joining the two keeps the larger capacity, whichever comes first.
    EXPECT_EQ((ShortString("ab") + line).length(), 302);
    EXPECT_EQ((line + ShortString("ab")).length(), 302);
    EXPECT_EQ(("[" + line + "]").length(), 302);
    EXPECT_TRUE(LineString("same") == ShortString("same"));
    EXPECT_FALSE(ShortString("same") == LineString("other"));
}

TEST(LineString, DecodingAtItsLimitDropsACharacterTheCutSplit)
{
    // 170 three-byte euro signs and two bytes of a 171st are 512 bytes.
    std::string euros;
    for (int i = 0; i < 170; ++i)
        euros += "\xe2\x82\xac";
    euros += "\xe2\x82";
    ASSERT_EQ(euros.size(), 512u);
    EXPECT_EQ(LineString(euros).toQString(), QString(170, QChar(0x20AC)));
}

TEST(ShortString, AnEmptyViewWithoutDataIsAnEmptyText)
{
    // A default view has no data pointer; the sanitizer build stops on a
    // copy from it.
    ShortString text(std::string_view{});
    EXPECT_TRUE(text.isEmpty());
    text += std::string_view{};
    text.assign(std::string_view{});
    EXPECT_EQ(text.length(), 0);
}
