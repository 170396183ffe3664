// The file names of the conversation logs: whatever a server or another
// user names a network, channel or nick, the name is one plain file name
// inside its folder, names that differ stay apart, and names that differ
// only in letter case are one.
#include "irc/LogNames.h"

#include "tests/support/CaseNames.h"

#include <QByteArrayView>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Both texts are std::string because a given name may hold a NUL byte: "#a\0b"s keeps all four
// bytes, where a plain C string would end after "#a".
struct NameCase {
    const char* name;
    std::string given;
    std::string file;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << testing::PrintToString(c.given); }

class LogNames : public testing::TestWithParam<NameCase> {};

TEST_P(LogNames, AreMadeSafe)
{
    EXPECT_EQ(SafeLogName(GetParam().given, ".log"), GetParam().file);
}

// Only a leading dot is escaped, so "../../.bashrc" becomes "%2E.%2F..%2F.bashrc" plus the suffix.
// A percent sign is itself escaped, which keeps "#a%2Fb" ("#a%252fb") apart from "#a/b"
// ("#a%2Fb"); folding reaches the given letters but not the digits of a new escape. For the same
// reason the lone "%" of the empty name cannot come from another name.
INSTANTIATE_TEST_SUITE_P(
    Table, LogNames,
    testing::Values(NameCase{"plain_channel", "#chat", "#chat.log"}, NameCase{"letter_case_folded", "#ChAt", "#chat.log"},
                    NameCase{"nick", "Bob", "bob.log"}, NameCase{"slash", "#a/b", "#a%2Fb.log"},
                    NameCase{"backslash", "#a\\b", "#a%5Cb.log"},
                    NameCase{"folder_steps", "../../.bashrc", "%2E.%2F..%2F.bashrc.log"},
                    NameCase{"dot_dot", "..", "%2E..log"}, NameCase{"dot", ".", "%2E.log"},
                    NameCase{"hidden_file", ".profile", "%2Eprofile.log"},
                    NameCase{"dots_inside_kept", "#a..b", "#a..b.log"}, NameCase{"nul", "#a\0b"s, "#a%00b.log"},
                    NameCase{"line_break_and_escape", "#a\r\n\x1b", "#a%0D%0A%1B.log"},
                    NameCase{"delete_byte", "#a\x7f", "#a%7F.log"}, NameCase{"percent", "#100%", "#100%25.log"},
                    NameCase{"escape_lookalike_apart", "#a%2Fb", "#a%252fb.log"}, NameCase{"empty", "", "%.log"},
                    NameCase{"utf8_kept", "#café", "#café.log"},
                    NameCase{"latin1_escaped", "#caf\xe9", "#caf%E9.log"},
                    NameCase{"blanks_kept", "#a b", "#a b.log"}),
    CaseName);

TEST(LogNamesFolder, ANetworkIsAFolderWithoutSuffix)
{
    EXPECT_EQ(SafeLogName("Libera.Chat"), "libera.chat");
    EXPECT_EQ(SafeLogName("irc.example.org"), "irc.example.org");
    // Escaping the first dot is enough: "%2E." no longer means the parent folder.
    EXPECT_EQ(SafeLogName(".."), "%2E.");
    EXPECT_EQ(SafeLogName("evil/../net"), "evil%2F..%2Fnet");
}

TEST(LogNamesLength, ALongNameIsCutWithAHashThatKeepsNamesApart)
{
    // 251 bytes before the last digit, so the two names differ only beyond the point of the cut.
    const std::string start = "#" + std::string(250, 'a');
    const std::string one = SafeLogName(start + "1", ".log");
    const std::string two = SafeLogName(start + "2", ".log");
    EXPECT_LE(one.size(), MaxLogNameBytes);
    EXPECT_NE(one, two) << "the same first 200 bytes, different names";
    EXPECT_EQ(one.substr(0, 180), start.substr(0, 180));
    EXPECT_TRUE(one.ends_with(".log"));
    // Counted from the end: four bytes of ".log", eight of hash, then the tilde. In a name of 200
    // bytes that leaves 187 for the start, so the 180 compared above lie before the cut.
    EXPECT_EQ(one[one.size() - 13], '~') << one;
    EXPECT_EQ(one, SafeLogName(start + "1", ".log")) << "the same name every time";
    EXPECT_EQ(SafeLogName(std::string(300, 'A'), ".log"), SafeLogName(std::string(300, 'a'), ".log"))
        << "letter case is folded before the hash";

    // One byte for "#", MaxLogNameBytes - 5 letters and four for ".log" add up to the limit
    // itself, which must not trigger the cut.
    const std::string fits = "#" + std::string(MaxLogNameBytes - 5, 'b');
    EXPECT_EQ(SafeLogName(fits, ".log"), fits + ".log") << "exactly 200 bytes: kept whole";
}

TEST(LogNamesLength, ACutNeverSplitsACharacterOrAnEscape)
{
    // 301 bytes, two for each accent; half of one left before the hash would make the name invalid
    // UTF-8.
    std::string accents = "#";
    for (int i = 0; i < 150; ++i)
        accents += "é";
    const std::string cutAccents = SafeLogName(accents, ".log");
    EXPECT_LE(cutAccents.size(), MaxLogNameBytes);
    EXPECT_TRUE(QByteArrayView(cutAccents.data(), qsizetype(cutAccents.size())).isValidUtf8());

    // Each slash grows to three bytes, so 150 of them need 450 and the limit applies to the
    // escaped length, not the given one. The part before the tilde must be a multiple of three, or
    // it would end in a piece such as "%2".
    const std::string cutEscapes = SafeLogName(std::string(150, '/'), ".log");
    EXPECT_LE(cutEscapes.size(), MaxLogNameBytes);
    const std::string head = cutEscapes.substr(0, cutEscapes.find('~'));
    EXPECT_EQ(head.size() % 3, 0u) << "whole %2F escapes only: " << head;
    EXPECT_EQ(head.find('/'), std::string::npos);
}

TEST(LogNamesSafety, NoNameReachesOutsideItsFolder)
{
    const std::string hostile[] = {"/",       "/etc/passwd", "..",      "../x",  "a/../../b", "\\..\\..",
                                   "\0"s,     "..\0/x"s,     ".",       "...",   "\xff\xfe/", std::string(1000, '.'),
                                   "#\x01\x02", std::string(400, '/'), "%2E%2E"};
    for (const std::string& name : hostile) {
        // The empty suffix is the form used for folders, where no ".log" follows to turn ".." into
        // a harmless name.
        for (const char* suffix : {"", ".log"}) {
            const std::string file = SafeLogName(name, suffix);
            EXPECT_FALSE(file.empty());
            EXPECT_LE(file.size(), MaxLogNameBytes);
            EXPECT_EQ(file.find('/'), std::string::npos) << file;
            EXPECT_NE(file.front(), '.') << file;
            // Without the cast, a byte from 0x80 up would be negative where char is signed and
            // would count as a control byte.
            for (const char c : file)
                EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << file;
        }
    }
}

} // namespace
