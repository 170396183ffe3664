// Where text is shown: the system pane, the dialog pane with its nick
// column, colours and wrapping, and the traffic log.
#include "PipelineFixture.h"

#include "irc/PaneRows.h"

namespace {

const std::string indent(12, ' ');

std::string times(int n, const std::string& piece)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += piece;
    return text;
}

struct DialogCase {
    const char* name;
    int paneWidth;
    const char* ownNick;
    std::string nick;
    std::string text;
    std::vector<PaneLine> lines;
};

// A pane 517 pixels wide leaves 50 characters beside the nick column.
const DialogCase dialogCases[] = {
    {"fits on one line", 517, "me", "bob", std::string(50, 'a'), {{"[bob      ] " + std::string(50, 'a'), clBlue}}},
    {"one over wraps after the last blank", 517, "me", "bob", std::string(44, 'x') + " yyyyyy",
     {{"[bob      ] " + std::string(44, 'x') + " ", clBlue}, {indent + "yyyyyy", clBlue}}},
    {"no blank is cut hard", 517, "me", "bob", std::string(120, 'x'),
     {{"[bob      ] " + std::string(50, 'x'), clBlue},
      {indent + std::string(50, 'x'), clBlue},
      {indent + std::string(20, 'x'), clBlue}}},
    {"own message over three lines", 517, "me", "me", times(24, "aaaa "),
     {{"[me       ] " + times(10, "aaaa "), clRed}, {indent + times(10, "aaaa "), clRed}, {indent + times(4, "aaaa "), clRed}}},
    {"own nick compared exactly", 517, "me", "Me", "hi", {{"[Me       ] hi", clBlue}}},
    {"long nick narrows the first line", 517, "me", "abcdefghijkl", std::string(60, 'x'),
     {{"[abcdefghijkl] " + std::string(47, 'x'), clBlue}, {indent + std::string(13, 'x'), clBlue}}},
    {"long nick line that just fits", 517, "me", "abcdefghijkl", std::string(47, 'x'),
     {{"[abcdefghijkl] " + std::string(47, 'x'), clBlue}}},
    {"own outgoing line", 517, "me", "***SAY***", std::string(60, 'x'),
     {{"[***SAY***] " + std::string(50, 'x'), clGreen}, {indent + std::string(10, 'x'), clGreen}}},
    {"ninth character star", 517, "me", "abcdefgh*", "waves", {{"[abcdefgh*] waves", clGreen}}},
    {"outgoing marker beats own nick", 517, "**ACTION*", "**ACTION*", std::string(51, 'x'),
     {{"[**ACTION*] " + std::string(50, 'x'), clGreen}, {indent + "x", clRed}}},
    {"own continuation", 517, "me", " 1", "rest", {{indent + "rest", clRed}}},
    {"other continuation", 517, "me", " 2", std::string(60, 'x'),
     {{indent + std::string(50, 'x'), clBlue}, {indent + std::string(10, 'x'), clBlue}}},
    {"action continuation", 517, "me", " 3", "rest", {{indent + "rest", clGreen}}},
    {"empty text", 517, "me", "bob", "", {{"[bob      ] ", clBlue}}},
    {"multi-byte characters count once", 517, "me", "bob", times(60, "\xc3\xa9"),
     {{"[bob      ] " + times(50, "\xc3\xa9"), clBlue}, {indent + times(10, "\xc3\xa9"), clBlue}}},
    {"cut never splits a character", 517, "me", "bob", "x" + times(60, "\xe2\x82\xac"),
     {{"[bob      ] x" + times(49, "\xe2\x82\xac"), clBlue}, {indent + times(11, "\xe2\x82\xac"), clBlue}}},
    {"bytes that are not UTF-8 count one each", 517, "me", "bob", std::string(60, '\xe9'),
     {{"[bob      ] " + std::string(50, '\xe9'), clBlue}, {indent + std::string(10, '\xe9'), clBlue}}},
    {"narrow pane wraps one character per line", 100, "me", "bob", "a b",
     {{"[bob      ] a", clBlue}, {indent + " ", clBlue}, {indent + "b", clBlue}}},
    {"nick wider than the pane", 517, "me", std::string(70, 'n'), "ab",
     {{"[" + std::string(70, 'n') + "] a", clBlue}, {indent + "b", clBlue}}},
    {"wide pane", 1034, "me", "bob", std::string(112, 'x'), {{"[bob      ] " + std::string(112, 'x'), clBlue}}},
    // A pane line holds 255 bytes: text whose characters fit beside the
    // column but whose bytes do not goes on the next line, whole.
    {"line bytes full of multi-byte characters", 2068, "me", "bob", "x" + times(84, "\xe2\x82\xac"),
     {{"[bob      ] x" + times(80, "\xe2\x82\xac"), clBlue}, {indent + times(4, "\xe2\x82\xac"), clBlue}}},
    {"line bytes full on a very wide pane", 2200, "me", "bob", std::string(240, 'x') + " " + std::string(9, 'y'),
     {{"[bob      ] " + std::string(240, 'x') + " ", clBlue}, {indent + std::string(9, 'y'), clBlue}}},
    {"text longer than a pane line", 2200, "me", "bob", std::string(480, 'x'),
     {{"[bob      ] " + std::string(243, 'x'), clBlue}, {indent + std::string(237, 'x'), clBlue}}},
    {"formatting codes are not counted", 517, "me", "bob", "\x02" + std::string(25, 'b') + "\x02\x03" "04,12" + std::string(25, 'c'),
     {{"[bob      ] " + std::string(25, 'b') + std::string(25, 'c'), clBlue}}},
};

class DialogMsgTest : public PipelineTest, public testing::WithParamInterface<DialogCase> {};

TEST_P(DialogMsgTest, ColumnColourAndWrap)
{
    const DialogCase& c = GetParam();
    CurrentNick = c.ownNick;
    dialogPane()->resize(c.paneWidth, 225);

    form().AddDialogMsg(ShortString(c.nick), LineString(c.text));

    EXPECT_EQ(LinesOf(dialogPane()), c.lines);
    for (int32_t i = 0; i < dialogPane()->Count(); ++i) {
        const TTextAttributes& line = dialogPane()->LineAttributes(i);
        EXPECT_EQ(line.Background, clWhite);
        EXPECT_EQ(line.Justification, tjLeft);
        EXPECT_EQ(line.FontStyle, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, DialogMsgTest, testing::ValuesIn(dialogCases), CaseName);

TEST_F(PipelineTest, ResizedPaneWrapsOnlyTheTextsThatFollow)
{
    dialogPane()->resize(517, 225);
    form().AddDialogMsg("bob", ShortString(std::string(60, 'x')));
    dialogPane()->resize(1034, 225);
    form().AddDialogMsg("bob", ShortString(std::string(60, 'y')));

    EXPECT_EQ(LinesOf(dialogPane()), (std::vector<PaneLine>{{"[bob      ] " + std::string(50, 'x'), clBlue},
                                                           {indent + std::string(10, 'x'), clBlue},
                                                           {"[bob      ] " + std::string(60, 'y'), clBlue}}));
}

TEST_F(PipelineTest, SystemMessagesAreBlueOnWhite)
{
    form().AddSystemMsg("*** bob is away : lunch");
    EXPECT_EQ(LinesOf(systemPane()), (std::vector<PaneLine>{{"*** bob is away : lunch", clBlue}}));
    EXPECT_EQ(systemPane()->LineAttributes(0).Background, clWhite);
    EXPECT_EQ(dialogPane()->Count(), 0);
    EXPECT_EQ(trafficLog()->Count(), 0);
}

// A text longer than a row of the view goes on further rows, each cut
// before a character that would not fit whole.
TEST_F(PipelineTest, LongSystemMessageContinuesOnFurtherRows)
{
    const std::string text = "x" + times(170, "\xe2\x82\xac");
    ASSERT_EQ(text.size(), 511u);
    form().AddSystemMsg(LineString(text));
    EXPECT_EQ(LinesOf(systemPane()), (std::vector<PaneLine>{{"x" + times(84, "\xe2\x82\xac"), clBlue},
                                                           {times(85, "\xe2\x82\xac"), clBlue},
                                                           {"\xe2\x82\xac", clBlue}}));

    // Bytes that are not UTF-8 are cut where the row ends.
    systemPane()->Clear();
    form().AddSystemMsg(LineString(std::string(300, '\xe9')));
    EXPECT_EQ(TextsOf(systemPane(), clBlue), (std::vector<std::string>{std::string(255, '\xe9'), std::string(45, '\xe9')}));

    systemPane()->Clear();
    form().AddSystemMsg("");
    EXPECT_EQ(TextsOf(systemPane(), clBlue), std::vector<std::string>{""});
}

TEST_F(PipelineTest, PanesShowTextWithoutFormattingTheTrafficLogAsReceived)
{
    CurrentNick = "me";
    const std::string message = ":bob!b@h PRIVMSG #c :\x02hi\x02 \x03" "04,12there\x0f";
    form().ReceiveChunk(ShortString(message + "\r\n:s 999 me \x1fsee\x1f\r\n"));

    EXPECT_EQ(TextsOf(dialogPane(), clBlue), std::vector<std::string>{"[bob      ] hi there"});
    EXPECT_EQ(TextsOf(systemPane(), clBlue), std::vector<std::string>{"? *** -  see"});
    EXPECT_EQ(received(), (std::vector<std::string>{message, ":s 999 me \x1fsee\x1f"}));
}

TEST_F(PipelineTest, TrafficLogKeepsTheTextAndShowsItsDirection)
{
    form().AddDebugList(":s 001 me :Welcome", DirReceived);
    form().AddDebugList("JOIN #x\r\n", DirSent);
    EXPECT_EQ(LinesOf(trafficLog()),
              (std::vector<PaneLine>{{":s 001 me :Welcome", clBlue}, {"JOIN #x\r\n", clRed}}));
    EXPECT_EQ(trafficLog()->LineAttributes(1).Background, clWhite);
    EXPECT_EQ(systemPane()->Count(), 0);
}

} // namespace
