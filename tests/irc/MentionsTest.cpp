// Whether a line names the user: the nick as a word, letter case ignored.
#include "irc/Mentions.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(MentionsNick, FindsTheNickAsAWordOnly)
{
    struct Case {
        std::string_view text;
        std::string_view nick;
        bool named;
    };
    const Case cases[] = {
        {"ann", "ann", true},
        {"ann: look", "ann", true},
        {"hi ann", "ann", true},
        {"hi @ann!", "ann", true},
        {"ann's turn", "ann", true},
        {"thanks,ann.", "ann", true},
        {"ANN, wake up", "ann", true},
        {"hi Ann", "aNN", true},
        // Inside a longer word, also one that continues with a nick's
        // special character, it is another nick.
        {"joanna", "ann", false},
        {"annie", "ann", false},
        {"ann_ is away", "ann", false},
        // Brackets may be part of a nick: "[ann]" is someone else.
        {"[ann]", "ann", false},
        {"ann-bot", "ann", false},
        {"ann2", "ann", false},
        {"`ann", "ann", false},
        // The second of two occurrences counts when the first is inside a word.
        {"joann and ann", "ann", true},
        // Servers' case mapping: "[]\^" are the capitals of "{}|~".
        {"hey {ann}", "[ann]", true},
        {"hey a|n~", "A\\N^", true},
        {"hey a|n~", "a|n^", true},
        // A character that is no nick's bounds it, also one beyond ASCII.
        {"\xc3\xa9" "ann\xc3\xa9", "ann", true},
        {"an", "ann", false},
        {"", "ann", false},
        {"ann", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MentionsNick(c.text, c.nick), c.named) << '"' << c.text << "\" for " << c.nick;
}

} // namespace
