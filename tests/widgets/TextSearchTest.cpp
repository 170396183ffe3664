// Finding a text in the lines of a view.
#include "widgets/TextSearch.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A store of texts, as a view keeps them.
class Lines {
public:
    // The parameter hides the member and is empty once moved from, so the loop has to name
    // this->texts. The store is given each string's own buffer, which is why the strings are in
    // their final place before the first Add().
    explicit Lines(std::vector<std::string> texts) : texts(std::move(texts))
    {
        for (std::string& text : this->texts)
            store.Add(text.data());
    }
    const TBigList& Store() const { return store; }

private:
    // Declared before the store, so the strings are destroyed after it.
    std::vector<std::string> texts;
    TBigList store;
};

struct SearchCase {
    const char* name;
    const char* needle;
    int32_t from;
    bool backwards;
    // Line index, then start and length within that line; nullopt when no line holds the needle.
    std::optional<TTextFound> found;
};

// The nick column with its brackets and the space after it takes 12 characters, so the message
// begins at 12.
const Lines Texts({
    "[bob      ] Hello there",        // 0
    "[ann      ] nothing here",       // 1
    "[bob      ] HELLO again",        // 2
    "[eve      ] caf\xc3\xa9 au lait", // 3: UTF-8
    "[eve      ] Caf\xe9 noir",       // 4: Latin-1
    "[ann      ] say hello",          // 5
});

class SearchTable : public testing::TestWithParam<SearchCase> {};

TEST_P(SearchTable, FindsTheLineAndThePlace)
{
    const SearchCase& c = GetParam();
    EXPECT_EQ(FindInLines(Texts.Store(), QString::fromUtf8(c.needle), c.from, c.backwards), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Needles, SearchTable,
    testing::Values(
        SearchCase{"ForwardFromTheStart", "hello", 0, false, TTextFound{0, 12, 5}},
        SearchCase{"ForwardPastAMatch", "hello", 1, false, TTextFound{2, 12, 5}},
        SearchCase{"ForwardRoundTheEnd", "there", 3, false, TTextFound{0, 18, 5}},
        SearchCase{"BackwardFromTheEnd", "hello", 5, true, TTextFound{5, 16, 5}},
        SearchCase{"BackwardPastAMatch", "hello", 4, true, TTextFound{2, 12, 5}},
        SearchCase{"BackwardRoundTheStart", "say", 1, true, TTextFound{5, 12, 3}},
        SearchCase{"NickColumnToo", "[ann", 2, false, TTextFound{5, 0, 4}},
        SearchCase{"AccentInUtf8", "CAF\xc3\x89", 0, false, TTextFound{3, 12, 4}},
        SearchCase{"AccentInLatin1Line", "caf\xc3\xa9 n", 0, false, TTextFound{4, 12, 6}},
        SearchCase{"AsciiPartOfAnAccentedWord", "caf", 4, false, TTextFound{4, 12, 3}},
        SearchCase{"NotHeld", "goodbye", 0, false, std::nullopt},
        SearchCase{"Empty", "", 0, false, std::nullopt},
        SearchCase{"FromBeyondTheEnd", "nothing", 99, false, TTextFound{1, 12, 7}},
        SearchCase{"FromBeforeTheStart", "hello", -5, true, TTextFound{0, 12, 5}}),
    CaseName);

// With no lines there is nowhere to start or go round to, and the search still has to end.
TEST(TextSearch, AnEmptyStoreHoldsNothing)
{
    TBigList empty;
    EXPECT_EQ(FindInLines(empty, "a", 0, false), std::nullopt);
}

} // namespace
