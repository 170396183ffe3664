// Tab in the message field: nicks of the shown channel and the joined
// channels' names.
#include "irc/NickCompletion.h"
#include "tests/support/CaseNames.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each case is a row of Tabs pressed in one field, every Tab starting from what the one before
// left there.
struct CompletionCase {
    const char* name;
    QString text;
    int cursor; // -1: at the end
    // The field after each Tab in a row, "|" marking the cursor; an empty
    // text where a Tab changes nothing.
    std::vector<QString> afterTabs;
};

void PrintTo(const CompletionCase& c, std::ostream* out) { *out << c.name; }

// Deliberately out of order, with bobcat apart from the other two: the cycling order must come
// from the completion, not from this list.
const QStringList Nicks{"bob", "Bobby", "alice", "[m]att\\^", "carol", "bobcat"};
const QStringList Channels{"#chat", "#Chatova", "#other"};

class Completions : public testing::TestWithParam<CompletionCase> {};

TEST_P(Completions, CompleteTheWordBeforeTheCursor)
{
    const CompletionCase& c = GetParam();
    // One object serves all the Tabs of a case, since it has to remember between calls which match
    // it gave last.
    TNickCompletion completion;
    QString text = c.text;
    int cursor = c.cursor < 0 ? int(text.size()) : c.cursor;
    for (size_t i = 0; i < c.afterTabs.size(); ++i) {
        const std::optional<TNickCompletion::Result> result = completion.Complete(text, cursor, Nicks, Channels);
        if (c.afterTabs[i].isEmpty()) {
            EXPECT_FALSE(result.has_value()) << "Tab " << i + 1;
            // Without a result the text and cursor stay as they were, so the next Tab starts from
            // the same field.
            continue;
        }
        // Stops the case here, as the lines below read the result.
        ASSERT_TRUE(result.has_value()) << "Tab " << i + 1;
        text = result->text;
        cursor = result->cursor;
        EXPECT_EQ(text.left(cursor) + "|" + text.mid(cursor), c.afterTabs[i]) << "Tab " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Completions,
    testing::Values(
        CompletionCase{"NoMatch", "zed", -1, {"", ""}},
        CompletionCase{"NothingTyped", "", -1, {""}},
        CompletionCase{"AfterABlank", "hello ", -1, {""}},
        CompletionCase{"OneMatchAtTheStartIsAddressed", "al", -1, {"alice: |", "alice: |"}},
        CompletionCase{"LetterCaseIgnored", "ALI", -1, {"alice: |"}},
        // Alphabetical, letter case ignored; round the end.
        CompletionCase{"SeveralMatchesCycle", "bo", -1, {"bob: |", "Bobby: |", "bobcat: |", "bob: |"}},
        CompletionCase{"NickWithBracketsAndBackslash", "[m", -1, {"[m]att\\^: |"}},
        CompletionCase{"InTheMiddleOfTheLine", "hi car and you", 6, {"hi carol |and you"}},
        CompletionCase{"CyclingInTheMiddle", "ask bob later", 7, {"ask bob |later", "ask Bobby |later", "ask bobcat |later"}},
        CompletionCase{"AtTheStartBeforeText", "al hi", 2, {"alice: |hi"}},
        CompletionCase{"LaterInTheLineNoColon", "thanks ali", -1, {"thanks alice |"}},
        CompletionCase{"ChannelNames", "join #ch", -1, {"join #chat |", "join #Chatova |", "join #chat |"}},
        CompletionCase{"ChannelAtTheStartHasNoColon", "#oth", -1, {"#other |"}},
        CompletionCase{"ChannelsAreNotNicks", "#bo", -1, {""}}),
    CaseName);

TEST(CompletionAfterAnEdit, StartsAfresh)
{
    TNickCompletion completion;
    std::optional<TNickCompletion::Result> result = completion.Complete("bo", 2, Nicks, Channels);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, "bob: ");
    // The user typed on: the next Tab completes the new word.
    result = completion.Complete("bob: car", 8, Nicks, Channels);
    ASSERT_TRUE(result.has_value());
    // The field no longer equals the last result, so "car" is completed instead of cycling on to
    // Bobby. It is not at the start of the line and gets no colon.
    EXPECT_EQ(result->text, "bob: carol ");
}

} // namespace
