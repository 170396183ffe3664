// What a conversation log keeps of a line: one line of plain UTF-8 text,
// who said it and how, and nothing of a password the user sent.
#include "irc/LogLines.h"

#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Starts from an empty array, so the result is exactly what AppendLogLine adds. The expected texts
// hold no time stamp and no line end because the call writes neither.
std::string lineOf(const TSaid& said)
{
    QByteArray line;
    AppendLogLine(line, said);
    return line.toStdString();
}

// The array already holds a time stamp when AppendLogEvent runs, so replacing the contents instead
// of adding to them would fail the comparison.
std::string eventOf(std::string_view text)
{
    QByteArray line = "2026-12-25 14:05:09 ";
    AppendLogEvent(line, text);
    return line.toStdString();
}

// said lists the kind of speech, the speaker, the words and whether the user is the speaker. The
// last flag matters for masking: words after IDENTIFY are hidden when it is true and kept when it
// is false.
struct LineCase {
    const char* name;
    TSaid said;
    const char* line;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. PrintToString quotes the words and escapes control bytes, which keeps a failure
// message readable.
void PrintTo(const LineCase& c, std::ostream* out) { *out << testing::PrintToString(std::string(c.said.Words)); }

class LogLines : public testing::TestWithParam<LineCase> {};

TEST_P(LogLines, ReadAsTheConversationWent)
{
    EXPECT_EQ(lineOf(GetParam().said), GetParam().line);
}

// The mask is eight asterisks whatever it covers, so hunter2 does not show its length, and an
// account name before the password goes too. The command word stays as typed, for SET together
// with its second word. The literals are split after \x02 and \x03 because a hex escape takes
// every hex digit that follows: "\x02bold" would begin with the single character 0x2B.
INSTANTIATE_TEST_SUITE_P(
    Table, LogLines,
    testing::Values(
        LineCase{"message", {TSpeech::Message, "bob", "hello there", false}, "<bob> hello there"},
        LineCase{"action_without_its_framing", {TSpeech::Action, "bob", "waves\x01", false}, "* bob waves"},
        LineCase{"notice", {TSpeech::Notice, "NickServ", "This nick is registered", false},
                 "-NickServ- This nick is registered"},
        LineCase{"formatting_left_out",
                 {TSpeech::Message, "bob", "\x02" "bold\x02 \x03" "04,12red\x03 \x1funder\x0f", false},
                 "<bob> bold red under"},
        LineCase{"no_line_break_into_the_log", {TSpeech::Message, "bob", "one\r\n2026-01-01 00:00:00 <me> forged", false},
                 "<bob> one2026-01-01 00:00:00 <me> forged"},
        LineCase{"latin1_as_utf8", {TSpeech::Message, "bob", "caf\xe9", false}, "<bob> café"},
        LineCase{"utf8_kept", {TSpeech::Message, "bob", "naïve ☕", false}, "<bob> naïve ☕"},
        LineCase{"own_message", {TSpeech::Message, "me", "hi all", true}, "<me> hi all"},
        LineCase{"own_identify_hidden", {TSpeech::Message, "me", "IDENTIFY hunter2", true}, "<me> IDENTIFY ********"},
        LineCase{"own_identify_with_account_hidden", {TSpeech::Message, "me", "identify ann hunter2", true},
                 "<me> identify ********"},
        LineCase{"own_id_hidden", {TSpeech::Message, "me", "id hunter2", true}, "<me> id ********"},
        LineCase{"own_register_hidden", {TSpeech::Message, "me", "REGISTER hunter2 ann@example.org", true},
                 "<me> REGISTER ********"},
        LineCase{"own_ghost_hidden", {TSpeech::Message, "me", "GHOST me hunter2", true}, "<me> GHOST ********"},
        LineCase{"own_set_password_hidden", {TSpeech::Message, "me", "set password hunter2", true},
                 "<me> set password ********"},
        LineCase{"own_login_in_notice_hidden", {TSpeech::Notice, "me", "LOGIN ann hunter2", true},
                 "-me- LOGIN ********"},
        LineCase{"own_secret_behind_blanks_hidden", {TSpeech::Message, "me", "  AUTH  ann  hunter2", true},
                 "<me> AUTH ********"},
        LineCase{"own_secret_behind_formatting_hidden", {TSpeech::Message, "me", "\x02IDENTIFY\x02 hunter2", true},
                 "<me> IDENTIFY ********"},
        LineCase{"own_command_alone_kept", {TSpeech::Message, "me", "IDENTIFY", true}, "<me> IDENTIFY"},
        LineCase{"own_word_later_kept", {TSpeech::Message, "me", "please identify yourself", true},
                 "<me> please identify yourself"},
        LineCase{"own_set_other_kept", {TSpeech::Message, "me", "SET EMAIL ann@example.org", true},
                 "<me> SET EMAIL ann@example.org"},
        LineCase{"others_words_kept", {TSpeech::Message, "bob", "IDENTIFY is how you log in", false},
                 "<bob> IDENTIFY is how you log in"}),
    CaseName);

TEST(LogEvents, ReadAsThePaneShowsThem)
{
    EXPECT_EQ(eventOf("*** bob changes the topic to \x02news\x02"), "2026-12-25 14:05:09 *** bob changes the topic to news")
        << "appended after what the line holds";
    // The line feed is dropped, not turned into a blank, so the two words join and the event stays
    // on one line.
    EXPECT_EQ(eventOf("*** bob quits [gone\nbye]"), "2026-12-25 14:05:09 *** bob quits [gonebye]");
}

} // namespace
