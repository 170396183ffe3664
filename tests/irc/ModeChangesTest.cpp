// The modes read from a mode reply, and the MODE lines that make a set of
// changes: one line with the signs together, more only where the server's
// limit of modes with a parameter asks for it.
#include "irc/ModeChanges.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the server's rule of which letters carry a parameter: b, k, l, o and v do. A
// letter outside these, such as X, takes no word from the reply's parameters.
bool classicParameter(char letter)
{
    return std::string_view("bklov").find(letter) != std::string_view::npos;
}

// The letters are expected in the reply's order. The map holds an entry for a set letter that
// takes a parameter, even where its value is empty.
struct ReadCase {
    const char* name;
    std::string modes;
    std::vector<std::string> parameters;
    std::string letters;
    std::map<char, std::string> values;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class ReadModesTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadModesTest, GivesTheLettersAndTheirParameters)
{
    // The views point into the strings of the test's parameter, which outlives them.
    const std::vector<std::string_view> parameters(GetParam().parameters.begin(), GetParam().parameters.end());
    const TModeSet set = ReadModes(GetParam().modes, parameters, classicParameter);
    EXPECT_EQ(set.letters, GetParam().letters);
    EXPECT_EQ(set.parameters, GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReadModesTest,
    testing::Values(ReadCase{"KeyAfterTheLetters", "+ntk", {"key"}, "ntk", {{'k', "key"}}},
                    ReadCase{"LimitAndKeyInLetterOrder", "+kl", {"secret", "25"}, "kl", {{'k', "secret"}, {'l', "25"}}},
                    ReadCase{"NoModes", "+", {}, "", {}},
                    ReadCase{"NoModeTextAtAll", "", {}, "", {}},
                    ReadCase{"UnknownLettersAreKept", "+nXYZ", {}, "nXYZ", {}},
                    ReadCase{"MissingParametersReadEmpty", "+lk", {}, "lk", {{'l', ""}, {'k', ""}}},
                    ReadCase{"ExtraParametersAreLeft", "+t", {"stray", "words"}, "t", {}},
                    ReadCase{"WithoutSignLettersAreSet", "nt", {}, "nt", {}},
                    ReadCase{"LettersAfterMinusAreNotSet", "+n-t+m", {}, "nm", {}},
                    ReadCase{"ARepeatedLetterOnce", "+nnk", {"a", "b"}, "nk", {{'k', "a"}}}),
    CaseName);

TEST(ReadModes, AFullLineOfLettersAndALongKey)
{
    // What a 512-byte reply can hold: letters in hundreds, a key as long
    // as the rest of the line.
    const std::string letters = "+" + std::string(300, 'n') + std::string(100, 'Q') + "k";
    // Sign, 300 + 100 + 1 letters, a blank and 90 bytes of key make 493 bytes, which leaves 19 of
    // the 512 for the start of the reply and its line end.
    const std::string key(90, 'x');
    const TModeSet set = ReadModes(letters, {key}, classicParameter);
    EXPECT_EQ(set.letters, "nQk");
    EXPECT_EQ(set.ParameterOf('k'), key);
}

// A change is its sign (true sets), its letter and its parameter. The limit counts only changes
// that carry a parameter; nullopt means no limit.
struct LinesCase {
    const char* name;
    std::vector<TModeChange> changes;
    std::optional<int> perLine;
    std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }

class ModeLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(ModeLinesTest, CarryTheChanges)
{
    EXPECT_EQ(ModeLines("#c", GetParam().changes, GetParam().perLine), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ModeLinesTest,
    testing::Values(
        LinesCase{"NoChangeNoLine", {}, 3, {}},
        LinesCase{"OneLetterSet", {{true, 'm', {}}}, 3, {"MODE #c +m"}},
        LinesCase{"OneLetterTakenOff", {{false, 't', {}}}, 3, {"MODE #c -t"}},
        LinesCase{"SignsTogether", {{false, 't', {}}, {true, 'm', {}}, {true, 's', {}}}, 3, {"MODE #c -t+ms"}},
        LinesCase{"ParametersAfterTheLetters", {{true, 'l', "10"}, {true, 'm', {}}, {true, 'k', "key"}}, 3,
                  {"MODE #c +lmk 10 key"}},
        LinesCase{"KeyReplaced", {{false, 'k', "old"}, {true, 'k', "new"}}, 3, {"MODE #c -k+k old new"}},
        LinesCase{"LimitOfOneSplitsTheParameters", {{false, 'k', "old"}, {true, 'k', "new"}, {true, 'm', {}}}, 1,
                  {"MODE #c -k old", "MODE #c +km new"}},
        LinesCase{"NoLimitKeepsOneLine", {{true, 'l', "5"}, {true, 'k', "a"}, {true, 'b', "x!*@*"}}, std::nullopt,
                  {"MODE #c +lkb 5 a x!*@*"}},
        LinesCase{"ALimitOfZeroStillSendsEachChange", {{true, 'l', "5"}, {true, 'k', "a"}}, 0,
                  {"MODE #c +l 5", "MODE #c +k a"}}),
    CaseName);

} // namespace
