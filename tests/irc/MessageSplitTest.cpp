// The cut of a long message into pieces of one line each.
#include "irc/MessageSplit.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* name;
    std::string text;
    size_t room;
    std::vector<std::string> pieces;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class Splits : public testing::TestWithParam<SplitCase> {};

TEST_P(Splits, CutsIntoPiecesOfTheRoom)
{
    const SplitCase& c = GetParam();

    const std::vector<std::string_view> pieces = SplitMessage(c.text, c.room);

    EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.pieces);
    std::string joined;
    for (std::string_view piece : pieces)
        joined += piece;
    EXPECT_EQ(joined, c.text) << "the pieces give the text byte for byte";
}

const std::string A9(9, 'a');
const std::string A10(10, 'a');
const std::string Smiley = "\xf0\x9f\x98\x80";

INSTANTIATE_TEST_SUITE_P(
    Table, Splits,
    testing::Values(
        SplitCase{"EmptyText", "", 10, {""}},
        SplitCase{"OneUnderTheRoom", A9, 10, {A9}},
        SplitCase{"ExactlyTheRoom", A10, 10, {A10}},
        SplitCase{"OneOverTheRoom", A10 + "a", 10, {A10, "a"}},
        // No blank: every piece fills the room.
        SplitCase{"NoBlankInTheText", A10 + A10 + "aaaaa", 10, {A10, A10, "aaaaa"}},
        // The cut falls before the character that would not fit whole.
        SplitCase{"TwoByteCharacterStraddlingTheCut", "aaaaaaaa\xc3\xa9" "b", 9, {"aaaaaaaa", "\xc3\xa9" "b"}},
        SplitCase{"ThreeByteCharacterStraddlingTheCut", "aaaaaaa\xe2\x82\xac" "b", 9, {"aaaaaaa", "\xe2\x82\xac" "b"}},
        SplitCase{"FourByteCharacterEndingAtTheCut", "aaaaaa" + Smiley + "b", 10, {"aaaaaa" + Smiley, "b"}},
        // The last fifth of a room of 10 is its bytes 9 and 10: a blank there
        // ends the piece and begins the next one.
        SplitCase{"BlankFirstInTheLastFifth", "aaaaaaaa bbbb", 10, {"aaaaaaaa", " bbbb"}},
        SplitCase{"BlankJustBeforeTheLastFifth", "aaaaaaa bbbbb", 10, {"aaaaaaa bb", "bbb"}},
        SplitCase{"BlankAsTheRoomsLastByte", "aaaaaaaaa bb", 10, {"aaaaaaaaa", " bb"}},
        SplitCase{"BlankJustAfterTheRoom", "aaaaaaaaaa bb", 10, {"aaaaaaaaaa", " bb"}},
        SplitCase{"LastOfSeveralBlanks", "a a a a a a a a", 10, {"a a a a a", " a a a"}},
        SplitCase{"OnlyBlanks", std::string(25, ' '), 10,
                  {std::string(9, ' '), std::string(9, ' '), std::string(7, ' ')}},
        // A room too small for a character still sends one in each piece.
        SplitCase{"RoomBelowOneCharacter", Smiley + Smiley, 1, {Smiley, Smiley}}),
    CaseName);

struct RoomCase {
    const char* name;
    size_t frame;
    size_t nick;
    size_t room;
};

void PrintTo(const RoomCase& c, std::ostream* out) { *out << c.name; }

class Rooms : public testing::TestWithParam<RoomCase> {};

TEST_P(Rooms, LeavesTheTextWhatBothLinesAllow)
{
    const RoomCase& c = GetParam();
    EXPECT_EQ(MessageTextRoom(c.frame, c.nick), c.room);
}

// The wire line holds 253 bytes before its CR LF; the relayed line 510,
// after ":" nick "!" ident (10) "@" host (63) " ", 77 bytes beyond the nick.
INSTANTIATE_TEST_SUITE_P(Table, Rooms,
                         testing::Values(RoomCase{"ShortNickTheWireLineLimits", 15, 9, 253 - 15},
                                         RoomCase{"NickWhereBothLimitsMeet", 15, 510 - 77 - 253, 253 - 15},
                                         RoomCase{"LongerNickTheRelayedLineLimits", 15, 200, 510 - 77 - 200 - 15},
                                         RoomCase{"FrameFillingTheLine", 300, 9, 0},
                                         RoomCase{"NickFillingTheRelayedLine", 15, 500, 0}),
                         CaseName);

} // namespace
