// Where text is shown: the system pane, the dialog pane with its nick
// column, colours and wrapping, and the traffic log.
#include "PipelineFixture.h"

#include "irc/PaneRows.h"
#include "widgets/TextSearch.h"

#include <QTime>
#include <optional>
#include <span>

namespace {

// Twelve blanks, the width of "[" + a nick padded to nine + "] ". Continuation lines start with it
// so that their text stands under the first line's text.
const std::string indent(12, ' ');

// Repeats a whole string, which the std::string(n, char) constructor can't do: a UTF-8 character
// such as the euro sign is three bytes. The byte count of the result is n times the size of the
// piece, which the 255-byte sums below rest on.
std::string times(int n, const std::string& piece)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += piece;
    return text;
}

// One call of AddDialogMsg and the pane lines it must give. The nick does double duty: an ordinary
// one is put in the column, while " 1", " 2" and " 3" mark a continuation, which gets the blank
// indent instead of brackets and the colour red, blue or green.
struct DialogCase {
    const char* name;
    int paneWidth;
    // Compared with the nick letter for letter: "Me" is another person to "me", so its line is
    // blue and not red.
    const char* ownNick;
    // A star as the ninth character makes the line green, and this is tested before the own nick:
    // "**ACTION*" is green even when CurrentNick is the same text. Its continuation is red all the
    // same, like any further line of an own message.
    std::string nick;
    // May be longer than one pane line. With a short nick the first line has 255 - 12 = 243 bytes
    // for text, and so has each continuation after its indent: 480 x's give 243 and 237.
    std::string text;
    // Expected text and colour, in pane order. A character is not split: 12 + 1 + 80 * 3 = 253
    // bytes, and another euro sign would make 256, so it moves down. A blank is preferred as the
    // place to cut and stays on the upper line: 12 + 240 + 1 = 253, then the nine y's follow
    // below.
    std::vector<PaneLine> lines;
};

// The pane wraps its lines as it paints them, so its width does not cut
// a text: only a pane line's 255 bytes do.
const DialogCase dialogCases[] = {
    {"fits on one line", 517, "me", "bob", std::string(50, 'a'), {{"[bob      ] " + std::string(50, 'a'), clBlue}}},
    {"longer than the width stays one line", 517, "me", "bob", std::string(44, 'x') + " yyyyyy",
     {{"[bob      ] " + std::string(44, 'x') + " yyyyyy", clBlue}}},
    {"no blank is not cut", 517, "me", "bob", std::string(120, 'x'), {{"[bob      ] " + std::string(120, 'x'), clBlue}}},
    {"own message is red", 517, "me", "me", times(24, "aaaa "), {{"[me       ] " + times(24, "aaaa "), clRed}}},
    {"own nick compared exactly", 517, "me", "Me", "hi", {{"[Me       ] hi", clBlue}}},
    {"long nick is shown unpadded", 517, "me", "abcdefghijkl", std::string(60, 'x'),
     {{"[abcdefghijkl] " + std::string(60, 'x'), clBlue}}},
    {"long nick line that just fits", 517, "me", "abcdefghijkl", std::string(47, 'x'),
     {{"[abcdefghijkl] " + std::string(47, 'x'), clBlue}}},
    {"own outgoing line", 517, "me", "***SAY***", std::string(60, 'x'), {{"[***SAY***] " + std::string(60, 'x'), clGreen}}},
    {"ninth character star", 517, "me", "abcdefgh*", "waves", {{"[abcdefgh*] waves", clGreen}}},
    {"outgoing marker beats own nick", 517, "**ACTION*", "**ACTION*", std::string(51, 'x'),
     {{"[**ACTION*] " + std::string(51, 'x'), clGreen}}},
    {"outgoing marker continues as own", 517, "**ACTION*", "**ACTION*", std::string(250, 'x'),
     {{"[**ACTION*] " + std::string(243, 'x'), clGreen}, {indent + std::string(7, 'x'), clRed}}},
    {"own continuation", 517, "me", " 1", "rest", {{indent + "rest", clRed}}},
    {"other continuation", 517, "me", " 2", std::string(60, 'x'), {{indent + std::string(60, 'x'), clBlue}}},
    {"action continuation", 517, "me", " 3", "rest", {{indent + "rest", clGreen}}},
    {"empty text", 517, "me", "bob", "", {{"[bob      ] ", clBlue}}},
    {"multi-byte characters", 517, "me", "bob", times(60, "\xc3\xa9"), {{"[bob      ] " + times(60, "\xc3\xa9"), clBlue}}},
    {"bytes that are not UTF-8", 517, "me", "bob", std::string(60, '\xe9'), {{"[bob      ] " + std::string(60, '\xe9'), clBlue}}},
    {"narrow pane", 100, "me", "bob", "a b", {{"[bob      ] a b", clBlue}}},
    {"nick wider than the pane", 517, "me", std::string(70, 'n'), "ab", {{"[" + std::string(70, 'n') + "] ab", clBlue}}},
    {"wide pane", 1034, "me", "bob", std::string(112, 'x'), {{"[bob      ] " + std::string(112, 'x'), clBlue}}},
    // A pane line holds 255 bytes: the rest of a longer text goes on the
    // next line, never cut inside a character, after a blank where one is.
    {"line bytes full of multi-byte characters", 2068, "me", "bob", "x" + times(84, "\xe2\x82\xac"),
     {{"[bob      ] x" + times(80, "\xe2\x82\xac"), clBlue}, {indent + times(4, "\xe2\x82\xac"), clBlue}}},
    {"line bytes full after a blank", 2200, "me", "bob", std::string(240, 'x') + " " + std::string(9, 'y'),
     {{"[bob      ] " + std::string(240, 'x') + " ", clBlue}, {indent + std::string(9, 'y'), clBlue}}},
    {"text longer than a pane line", 517, "me", "bob", std::string(480, 'x'),
     {{"[bob      ] " + std::string(243, 'x'), clBlue}, {indent + std::string(237, 'x'), clBlue}}},
    {"formatting codes are not counted", 517, "me", "bob", "\x02" + std::string(25, 'b') + "\x02\x03" "04,12" + std::string(25, 'c'),
     {{"[bob      ] " + std::string(25, 'b') + std::string(25, 'c'), clBlue}}},
};

// Joins the fixture with the panes to the table's parameter; PipelineTest is itself the
// testing::Test part, so WithParamInterface is used and not TestWithParam.
class DialogMsgTest : public PipelineTest, public testing::WithParamInterface<DialogCase> {};

TEST_P(DialogMsgTest, ColumnColourAndWrap)
{
    const DialogCase& c = GetParam();
    // Has to be set before the message is added, as the colour is chosen from it at that moment.
    CurrentNick = c.ownNick;
    dialogPane()->resize(c.paneWidth, 225);

    // The text goes in as a LineString because the table has texts of 480 bytes, and the expected
    // lines account for every one of them.
    form().AddDialogMsg(ShortString(c.nick), LineString(c.text));

    EXPECT_EQ(LinesOf(dialogPane()), c.lines);
    // PaneLine compares only text and colour, so the other attributes are checked here. An empty
    // pane would skip the loop, but the comparison above has then failed already, since each case
    // expects at least one line.
    for (int32_t i = 0; i < dialogPane()->Count(); ++i) {
        const TTextAttributes& line = dialogPane()->LineAttributes(i);
        EXPECT_EQ(line.Background, clWhite);
        EXPECT_EQ(line.Justification, tjLeft);
        // Zero even for the case with a bold code: bold and the like belong to the runs of a line,
        // not to the line's own style.
        EXPECT_EQ(line.FontStyle, 0);
    }
}

// The names in the table have blanks and hyphens, which gtest doesn't take in a test name;
// CaseName makes the names it can use. Two cases must not end up with the same name.
INSTANTIATE_TEST_SUITE_P(Texts, DialogMsgTest, testing::ValuesIn(dialogCases), CaseName);

// The dialog pane wraps its lines anew at every width: a line that took
// two rows 640 pixels wide takes one at 1,000.
TEST_F(PipelineTest, ResizedPaneRewrapsTheLinesAlreadyThere)
{
    dialogPane()->resize(640, 225);
    // 100 bytes, so 112 with the nick column: one pane line, well under 255 bytes, yet too wide
    // for one row at 640 pixels. Any second row comes from the width alone.
    const std::string text = times(20, "word ");
    form().AddDialogMsg("bob", ShortString(text));
    form().AddDialogMsg("ann", "hi");
    // Fatal, because the row counts below address the lines by index and mean nothing if the
    // message was cut into more lines.
    ASSERT_EQ(LinesOf(dialogPane()), (std::vector<PaneLine>{{"[bob      ] " + text, clBlue}, {"[ann      ] hi", clBlue}}));
    EXPECT_EQ(dialogPane()->RowCount(0), 2);
    EXPECT_EQ(dialogPane()->RowCount(1), 1);

    dialogPane()->resize(1000, 225);
    EXPECT_EQ(dialogPane()->RowCount(0), 1);
    // Still two lines: a resize changes how many rows a line takes, not how many lines are stored.
    EXPECT_EQ(dialogPane()->Count(), 2);
    // Back to the first width, to see that rows are counted anew when the pane shrinks as well as
    // when it grows.
    dialogPane()->resize(640, 225);
    EXPECT_EQ(dialogPane()->RowCount(0), 2);
}

TEST_F(PipelineTest, SystemMessagesAreBlueOnWhite)
{
    form().AddSystemMsg("*** bob is away : lunch");
    EXPECT_EQ(LinesOf(systemPane()), (std::vector<PaneLine>{{"*** bob is away : lunch", clBlue}}));
    EXPECT_EQ(systemPane()->LineAttributes(0).Background, clWhite);
    // A system message goes to its own pane only, and is not counted as traffic.
    EXPECT_EQ(dialogPane()->Count(), 0);
    EXPECT_EQ(trafficLog()->Count(), 0);
}

// A text longer than a row of the view goes on further rows, each cut
// before a character that would not fit whole.
TEST_F(PipelineTest, LongSystemMessageContinuesOnFurtherRows)
{
    const std::string text = "x" + times(170, "\xe2\x82\xac");
    // 1 + 170 * 3. The single "x" in front shifts the characters so that the first row can't be
    // filled exactly.
    ASSERT_EQ(text.size(), 511u);
    form().AddSystemMsg(LineString(text));
    // Row one holds 1 + 84 * 3 = 253 bytes, as one more character would make 256. Row two holds 85
    // * 3 = 255 exactly, and the last of the 170 is left for row three. Unlike the dialog pane,
    // further rows get no indent.
    EXPECT_EQ(LinesOf(systemPane()), (std::vector<PaneLine>{{"x" + times(84, "\xe2\x82\xac"), clBlue},
                                                           {times(85, "\xe2\x82\xac"), clBlue},
                                                           {"\xe2\x82\xac", clBlue}}));

    // Bytes that are not UTF-8 are cut where the row ends.
    systemPane()->Clear();
    // A lone 0xe9 announces a longer UTF-8 character that doesn't follow. With no whole character
    // to keep together the cut falls at byte 255, leaving 45.
    form().AddSystemMsg(LineString(std::string(300, '\xe9')));
    EXPECT_EQ(TextsOf(systemPane(), clBlue), (std::vector<std::string>{std::string(255, '\xe9'), std::string(45, '\xe9')}));

    systemPane()->Clear();
    // An empty message still adds a line; it is not dropped.
    form().AddSystemMsg("");
    EXPECT_EQ(TextsOf(systemPane(), clBlue), std::vector<std::string>{""});
}

TEST_F(PipelineTest, PanesShowTextWithoutFormattingTheTrafficLogAsReceived)
{
    CurrentNick = "me";
    // The literal is split after \x03 because a hex escape takes in every hex digit that follows
    // it: unsplit, "04" would become part of the escape.
    const std::string message = ":bob!b@h PRIVMSG #c :\x02hi\x02 \x03" "04,12there\x0f";
    // Two server lines in one chunk, parted by CR LF. The log below shows them as two entries
    // without their line ends.
    form().ReceiveChunk(ShortString(message + "\r\n:s 999 me \x1fsee\x1f\r\n"));

    EXPECT_EQ(TextsOf(dialogPane(), clBlue), std::vector<std::string>{"[bob      ] hi there"});
    EXPECT_EQ(TextsOf(systemPane(), clBlue), std::vector<std::string>{"? *** -  see"});
    // The log keeps the control bytes, so the codes have to be removed on the way to the panes and
    // not when the chunk is taken apart.
    EXPECT_EQ(received(), (std::vector<std::string>{message, ":s 999 me \x1fsee\x1f"}));
}

// The looks of the codes are the rows' runs, by bytes of the stored text.
TEST_F(PipelineTest, FormattingIsDrawnAsRunsOfThePlainText)
{
    CurrentNick = "me";
    form().ReceiveChunk(ShortString(":bob!b@h PRIVMSG #c :\x02hi\x02 \x03" "04,12there\x0f\r\n"
                                    ":s 999 me \x1fsee\x1f\r\n"));

    ASSERT_EQ(TextsOf(dialogPane()), std::vector<std::string>{"[bob      ] hi there"});
    // Copied into a vector since std::span has no operator== to compare with.
    const std::vector<TTextRun> dialogRuns(dialogPane()->LineRuns(0).begin(), dialogPane()->LineRuns(0).end());
    // Starts count from the beginning of the pane line, nick column included: "hi" is at 12 and
    // 13, the blank at 14, "there" at 15 to 19. A run without a colour code has no rc flags and
    // carries the default black and white.
    EXPECT_EQ(dialogRuns, (std::vector<TTextRun>{{12, 2, fsBold, 0, clBlack, clWhite},
                                                 {15, 5, 0, rcForeground | rcBackground, clRed, RGB(0, 0, 252)}}));
    // The notice is taken as the last line, and its run is measured from the end of the text, so
    // the test doesn't depend on what is put in front of "see".
    const int32_t notice = systemPane()->Count() - 1;
    ASSERT_GE(notice, 0);
    const std::string noticeText(systemPane()->LineText(notice).view());
    ASSERT_EQ(noticeText.substr(noticeText.size() - 3), "see");
    const std::vector<TTextRun> systemRuns(systemPane()->LineRuns(notice).begin(), systemPane()->LineRuns(notice).end());
    EXPECT_EQ(systemRuns,
              (std::vector<TTextRun>{{uint8_t(noticeText.size() - 3), 3, fsUnderline, 0, clBlack, clWhite}}));

    // Selected and copied, and searched, it is the text as shown.
    dialogPane()->Select({0, 0}, {0, 20});
    EXPECT_EQ(dialogPane()->SelectedText(), "[bob      ] hi there");
}

TEST_F(PipelineTest, FormattingTurnedOffIsLeftOut)
{
    // Turns off every look and not colours alone: the bold and underline codes below give no run
    // either. The codes are still taken out of the text, so no control bytes show.
    form().PaneLook.Colours = false;
    form().AddDialogMsg("bob", "\x02hi\x02 \x03" "04there");
    form().AddSystemMsg("\x1fsee");
    EXPECT_EQ(TextsOf(dialogPane()), std::vector<std::string>{"[bob      ] hi there"});
    EXPECT_TRUE(dialogPane()->LineRuns(0).empty());
    EXPECT_EQ(TextsOf(systemPane()), std::vector<std::string>{"see"});
    EXPECT_TRUE(systemPane()->LineRuns(0).empty());
}

// A look that goes over the end of a pane line goes on in the next line,
// after its indent.
TEST_F(PipelineTest, ALookGoesOnPastTheEndOfALine)
{
    // Column 12 + 236 x's + blank = 249 bytes, then "red " ends at 253. The word "text" would end
    // at 257, past 255, so the line is cut after the blank in the middle of the coloured part.
    form().AddDialogMsg("bob", LineString(std::string(236, 'x') + " \x03" "04,01red text\x03 after"));
    ASSERT_EQ(TextsOf(dialogPane()), (std::vector<std::string>{"[bob      ] " + std::string(236, 'x') + " red ",
                                                              indent + "text after"}));
    const TTextRun red{0, 0, 0, rcForeground | rcBackground, clRed, clBlack};
    auto runsOf = [&](int32_t line) {
        return std::vector<TTextRun>(dialogPane()->LineRuns(line).begin(), dialogPane()->LineRuns(line).end());
    };
    TTextRun head = red;
    // 249, the first byte after the blank; the run covers "red " with its trailing blank.
    head.Start = 12 + 237;
    head.Length = 4;
    TTextRun rest = red;
    // After the indent, so that the background colour doesn't fill the twelve blanks. The run ends
    // with "text", where the bare \x03 stands before " after".
    rest.Start = 12;
    rest.Length = 4;
    EXPECT_EQ(runsOf(0), std::vector<TTextRun>{head});
    EXPECT_EQ(runsOf(1), std::vector<TTextRun>{rest});
}

TEST_F(PipelineTest, SearchFindsTheTextAcrossItsCodes)
{
    // Codes stand inside "hello" and "world", so a search over the text as received would not
    // match.
    form().AddDialogMsg("bob", "say he\x02ll\x02o and \x03" "04w\x03orld");
    const std::optional<TTextFound> found = FindInLines(dialogPane()->Lines(), "hello and world", 0, false);
    ASSERT_TRUE(found.has_value());
    // Counted in the shown line: 12 for the nick column and 4 for "say ".
    EXPECT_EQ(found->Offset, 16);
}

// Each conversation line starts with the time it came in, grey, in a
// column of its own; the pane's wrapped rows and the further lines of a
// long text start beneath the text beside the columns.
TEST_F(PipelineTest, ConversationLinesCarryTheirTime)
{
    TimesByDefault = true; // the program's own default, not the tests'
    // Brings TimesByDefault into PaneLook and sets the wrap indent, so the default has to be
    // changed before this call.
    form().FormActivate();
    ASSERT_TRUE(form().PaneLook.Times);
    // Six bytes of "HH:mm " and twelve of the nick column.
    EXPECT_EQ(dialogPane()->WrapIndent(), 18);
    // The clock is read on both sides of the call, because the minute may change in between; the
    // stamp has to match one of the two.
    const QTime before = QTime::currentTime();
    form().AddDialogMsg("bob", LineString(std::string(300, 'x')));
    form().AddSystemMsg("*** no time here");
    const QTime after = QTime::currentTime();

    const std::vector<std::string> texts = TextsOf(dialogPane());
    ASSERT_EQ(texts.size(), 2u);
    const std::string stamp = texts[0].substr(0, 6);
    EXPECT_TRUE(stamp == before.toString("HH:mm ").toStdString() || stamp == after.toString("HH:mm ").toStdString())
        << stamp;
    // The time takes room from the same 255 bytes: 255 - 6 - 12 = 237 x's fit, and 300 - 237 = 63
    // go on the next line, behind 18 blanks in place of time and nick.
    EXPECT_EQ(texts[0].substr(6), "[bob      ] " + std::string(237, 'x'));
    EXPECT_EQ(texts[1], std::string(18, ' ') + std::string(63, 'x'));
    ASSERT_FALSE(dialogPane()->LineRuns(0).empty());
    // Five bytes, "HH:mm" without its blank. Only the foreground is flagged as set, so the white
    // is not a background colour of its own.
    EXPECT_EQ(dialogPane()->LineRuns(0)[0], (TTextRun{0, 5, 0, rcForeground, clGray, clWhite}));
    // The further line has blanks where the time would be, so there is nothing to draw grey.
    EXPECT_TRUE(dialogPane()->LineRuns(1).empty());
    EXPECT_EQ(TextsOf(systemPane()), std::vector<std::string>{"*** no time here"});
}

TEST_F(PipelineTest, WithoutTimesTheWrappedRowsStartAtTheNickColumn)
{
    form().FormActivate();
    EXPECT_FALSE(form().PaneLook.Times);
    // The nick column alone, without the six bytes of the time.
    EXPECT_EQ(dialogPane()->WrapIndent(), 12);
}

TEST_F(PipelineTest, TimesMoveTheLooksOfTheText)
{
    form().PaneLook.Times = true;
    // Split because "b" is a hex digit: "\x02b" would be the single character 0x2b, a plus sign.
    form().AddDialogMsg("bob", "\x02" "b");
    const std::span<const TTextRun> runs = dialogPane()->LineRuns(0);
    ASSERT_EQ(runs.size(), 2u);
    // Run 0 is the grey time, so the text's own run comes second, moved from 12 to 18.
    EXPECT_EQ(runs[1], (TTextRun{18, 1, fsBold, 0, clBlack, clWhite}));
    // The first six bytes are skipped as they differ with the time of day.
    EXPECT_EQ(std::string(dialogPane()->LineText(0).view()).substr(6), "[bob      ] b");
}

TEST_F(PipelineTest, TrafficLogKeepsTheTextAndShowsItsDirection)
{
    form().AddDebugList(":s 001 me :Welcome", DirReceived);
    form().AddDebugList("JOIN #x\r\n", DirSent);
    // The direction is shown by colour only, blue for received and red for sent. The text is not
    // trimmed: the CR LF of the sent line is still there.
    EXPECT_EQ(LinesOf(trafficLog()),
              (std::vector<PaneLine>{{":s 001 me :Welcome", clBlue}, {"JOIN #x\r\n", clRed}}));
    EXPECT_EQ(trafficLog()->LineAttributes(1).Background, clWhite);
    EXPECT_EQ(systemPane()->Count(), 0);
}

} // namespace
