// The links found in a line of text.
#include "widgets/LinkFinder.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct LinkCase {
    const char* name;
    QString text;
    std::vector<QString> links; // as written in the text
};

// Writes the found links as "[link] [link] " for the failure message, cut from the text by their
// places, so that a wrong start or length shows up at once.
std::string Printed(const QList<TFoundLink>& found, const QString& text)
{
    std::string printed;
    for (const TFoundLink& link : found)
        printed += "[" + text.mid(link.Start, link.Length).toStdString() + "] ";
    return printed;
}

// 20 characters of address and 480 of path, 500 in all.
const QString Long500 = QStringLiteral("https://example.org/") + QString(480, u'a');

class LinkFinderTable : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkFinderTable, FindsTheLinksAsWritten)
{
    const LinkCase& c = GetParam();
    const QList<TFoundLink> found = FindLinks(c.text);
    // Has to stop the test on a mismatch: the loop below indexes found by the expected count and
    // would run past the end of a shorter list.
    ASSERT_EQ(found.size(), qsizetype(c.links.size())) << Printed(found, c.text);
    for (size_t i = 0; i < c.links.size(); ++i) {
        EXPECT_EQ(c.text.mid(found[qsizetype(i)].Start, found[qsizetype(i)].Length), c.links[i]);
        // What opening it opens: an address written from "www." is a web one.
        const QString url = c.links[i].startsWith("www.") ? "http://" + c.links[i] : c.links[i];
        EXPECT_EQ(found[qsizetype(i)].Url, QUrl(url, QUrl::TolerantMode)) << url.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LinkFinderTable,
    testing::Values(
        LinkCase{"Plain", "see http://example.org/a for more", {"http://example.org/a"}},
        LinkCase{"Secure", "https://example.org", {"https://example.org"}},
        LinkCase{"IrcAndIrcs", "irc://irc.example.net/#chat or ircs://irc.example.net:6697/chat",
                 {"irc://irc.example.net/#chat", "ircs://irc.example.net:6697/chat"}},
        LinkCase{"WwwGainsHttp", "go to www.example.org.", {"www.example.org"}},
        LinkCase{"SchemeCaseIgnored", "HTTPS://Example.org/X", {"HTTPS://Example.org/X"}},
        LinkCase{"TrailingPunctuation", "look: http://a.org/x, http://b.org/y! http://c.org/z?.",
                 {"http://a.org/x", "http://b.org/y", "http://c.org/z"}},
        LinkCase{"ClosingBracketOutside", "(see http://example.org/page)", {"http://example.org/page"}},
        LinkCase{"MatchedBracketInside", "(http://en.example.org/wiki/Foo_(bar))",
                 {"http://en.example.org/wiki/Foo_(bar)"}},
        LinkCase{"SquareAndAngle", "[http://a.org/x] <http://b.org/y>", {"http://a.org/x", "http://b.org/y"}},
        LinkCase{"Quoted", "\"http://a.org/q\" and 'http://b.org/r'", {"http://a.org/q", "http://b.org/r"}},
        LinkCase{"QueryAndFragment", "http://a.org/p?q=1&r=2#top", {"http://a.org/p?q=1&r=2#top"}},
        LinkCase{"NotInsideAWord", "xhttp://a.org nohttps://b.org", {}},
        LinkCase{"SchemeAlone", "http:// and www. are no links", {}},
        LinkCase{"OtherSchemes", "ftp://a.org mailto:x@y.org file:///etc", {}},
        LinkCase{"NoLinks", "plain words. with dots/slashes", {}},
        LinkCase{"ControlCharacterEnds", QStringLiteral("http://a.org/x\x03" "04red"), {"http://a.org/x"}},
        LinkCase{"FiveHundredBytes", "link " + Long500 + " end", {Long500}},
        LinkCase{"OneLongUrl", Long500, {Long500}},
        LinkCase{"NonAsciiPath", QStringLiteral("http://example.org/caf\u00e9 ok"),
                 {QStringLiteral("http://example.org/caf\u00e9")}}),
    CaseName);

// Start and Length count UTF-16 units, as QString does. Here "www" begins at 7: four units for the
// accented word and its space, two for the emoji and one for the space after it. Counting UTF-8
// bytes would give 11, and counting whole characters 6.
TEST(LinkFinder, PlacesAreInTheTextsUnits)
{
    const QString text = QStringLiteral("\u00e9t\u00e9 \U0001F600 www.a.org");
    const QList<TFoundLink> found = FindLinks(text);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].Start, text.indexOf(u"www"));
    EXPECT_EQ(found[0].Length, 9);
}

} // namespace
