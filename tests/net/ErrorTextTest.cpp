/*
 * Checks the functions that turn error numbers into text, and the one that turns socket options
 * into an event mask. A system errno first goes through WinSockError; the resulting code then goes
 * to ErrorText for its bare name or to ErrorInWords for the name with a reason. The tables fix
 * single codes, while two loops run over whole ranges to show that names and reasons stay in step.
 * No test here opens a socket, and the tests can run in any order.
 */
#include "net/Sockets.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <utility>

namespace {

// One code and the exact text expected for it, used by both parameterized suites. An empty text
// means that ErrorText has no name for the code.
struct NamedCode {
    int16_t code;
    // Must not be null: the name generator of the first suite reads its first character.
    const char* text;
};

class ErrorTextNames : public testing::TestWithParam<NamedCode> {};

TEST_P(ErrorTextNames, GivesTheWindowsSocketsName)
{
    EXPECT_EQ(ErrorText(GetParam().code).view(), GetParam().text);
}

// The neighbours catch a range that is one too wide: 10034 and 10072 lie just outside 10035 to
// 10071, and 11000 and 11005 just outside 11001 to 11004.
INSTANTIATE_TEST_SUITE_P(KnownAndUnknownCodes, ErrorTextNames,
                         testing::Values(NamedCode{10004, "WSAEINTR"}, NamedCode{10009, "WSAEBADF"},
                                         NamedCode{10014, "WSAEFAULT"}, NamedCode{10022, "WSAEINVAL"},
                                         NamedCode{10024, "WSAEMFILE"}, NamedCode{10035, "WSAEWOULDBLOCK"},
                                         NamedCode{10036, "WSAEINPROGRESS"}, NamedCode{10038, "WSAENOTSOCK"},
                                         NamedCode{10045, "WSAEOPNOTSUPP"}, NamedCode{10048, "WSAEADDRINUSE"},
                                         NamedCode{10049, "WSAEADDRNOTAVAIL"}, NamedCode{10050, "WSAENETDOWN"},
                                         NamedCode{10051, "WSAENETUNREACH"}, NamedCode{10053, "WSAECONNABORTED"},
                                         NamedCode{10054, "WSAECONNRESET"}, NamedCode{10055, "WSAENOBUFS"},
                                         NamedCode{10060, "WSAETIMEDOUT"}, NamedCode{10061, "WSAECONNREFUSED"},
                                         NamedCode{10065, "WSAEHOSTUNREACH"}, NamedCode{10067, "WSAEPROCLIM"},
                                         NamedCode{10071, "WSAEREMOTE"}, NamedCode{10091, "WSASYSNOTREADY"},
                                         NamedCode{10092, "WSAVERNOTSUPPORTED"}, NamedCode{10093, "WSANOTINITIALISED"},
                                         NamedCode{11001, "WSAHOST_NOT_FOUND"}, NamedCode{11002, "WSATRY_AGAIN"},
                                         NamedCode{11003, "WSANO_RECOVERY"}, NamedCode{11004, "WSANO_DATA"},
                                         // Neighbours of the known ranges, and codes outside them.
                                         NamedCode{0, ""}, NamedCode{-1, ""}, NamedCode{10000, ""},
                                         NamedCode{10013, ""}, NamedCode{10034, ""}, NamedCode{10072, ""},
                                         NamedCode{10090, ""}, NamedCode{10094, ""}, NamedCode{11000, ""},
                                         NamedCode{11005, ""}),
                         [](const testing::TestParamInfo<NamedCode>& info) {
                             // Test names must be unique and may hold neither a minus sign nor
                             // nothing at all. An unknown code is therefore spelled from its
                             // number: -1 becomes "UnknownMinus1" and 10013 becomes
                             // "Unknown10013".
                             const int code = info.param.code;
                             if (*info.param.text)
                                 return std::string(info.param.text);
                             return (code < 0 ? "UnknownMinus" : "Unknown") + std::to_string(code < 0 ? -code : code);
                         });

// A class of its own keeps the value lists apart: with a shared fixture, each list would run
// against both functions and their expected texts would clash.
class ErrorInWordsTexts : public testing::TestWithParam<NamedCode> {};

// What a failure message shows: the name, then the reason in words.
TEST_P(ErrorInWordsTexts, FollowsTheNameWithTheReason)
{
    EXPECT_EQ(ErrorInWords(GetParam().code).view(), GetParam().text);
}

// These tests are named by number because the texts contain spaces and parentheses, which a test
// name may not have.
INSTANTIATE_TEST_SUITE_P(
    NamedUnnamedAndUnknown, ErrorInWordsTexts,
    testing::Values(NamedCode{10061, "WSAECONNREFUSED (connection refused)"},
                    NamedCode{10060, "WSAETIMEDOUT (connection timed out)"},
                    NamedCode{10065, "WSAEHOSTUNREACH (no route to host)"},
                    NamedCode{10051, "WSAENETUNREACH (network unreachable)"},
                    NamedCode{10054, "WSAECONNRESET (connection reset)"},
                    NamedCode{11001, "WSAHOST_NOT_FOUND (host not found)"},
                    // 10013 has no name in the texts, only words; 10000 is what a
                    // system error without a counterpart becomes.
                    NamedCode{10013, "permission denied"}, NamedCode{10000, "unknown error"},
                    NamedCode{0, "unknown error"}),
    [](const testing::TestParamInfo<NamedCode>& info) { return "Code" + std::to_string(info.param.code); });

// Every named code has its words: no message shows a bare name.
TEST(ErrorInWords, EveryNamedCodeHasItsReason)
{
    // The range encloses every code that has a name, from 10004 to 11004, with a margin on both
    // sides.
    for (int code = 10000; code <= 11010; ++code) {
        const ShortString name = ErrorText(int16_t(code));
        if (name.isEmpty())
            continue;
        const ShortString words = ErrorInWords(int16_t(code));
        EXPECT_TRUE(words.view().starts_with(std::string(name.view()) + " (")) << code;
        EXPECT_TRUE(words.view().ends_with(")")) << code;
        // The blank and the two parentheses make three characters, so anything longer has a reason
        // between them. "WSAEINTR ()" has 11 characters, 8 + 3, and would fail.
        EXPECT_GT(words.length(), name.length() + 3) << code;
    }
}

// The texts know exactly 49 codes, each under its own name.
TEST(ErrorText, KnowsExactlyTheFortyNineCodes)
{
    // The set drops duplicates, so its size falls below `known` if two codes share a name.
    std::set<std::string> names;
    int known = 0;
    // The counter is an int because an int16_t could never pass 32767, and the loop would not end.
    for (int code = -32768; code <= 32767; ++code) {
        ShortString text = ErrorText(int16_t(code));
        if (text.isEmpty())
            continue;
        ++known;
        names.insert(std::string(text.view()));
        // The listed codes number 5 + 37 + 3 + 4 = 49. Since no code outside the list may have a
        // name, a total of 49 also proves that none inside it lacks one.
        const bool listed = code == 10004 || code == 10009 || code == 10014 || code == 10022 || code == 10024
            || (code >= 10035 && code <= 10071) || (code >= 10091 && code <= 10093) || (code >= 11001 && code <= 11004);
        EXPECT_TRUE(listed) << code;
    }
    EXPECT_EQ(known, 49);
    EXPECT_EQ(names.size(), 49u);
}

// The system's error numbers become the Windows Sockets numbers before they
// are named.
TEST(WinSockError, TranslatesSystemErrors)
{
    // EINPROGRESS gives 10035, the same as EAGAIN, and not 10036, so a connect under way reads as
    // "would block". Zero stays zero, while EDOM, which has no counterpart, falls back to 10000.
    const std::pair<int, int16_t> cases[] = {
        {EINPROGRESS, 10035}, {EAGAIN, 10035},        {EWOULDBLOCK, 10035},  {ECONNREFUSED, 10061},
        {ECONNRESET, 10054},  {ETIMEDOUT, 10060},     {ENETUNREACH, 10051},  {EHOSTUNREACH, 10065},
        {EADDRINUSE, 10048},  {EADDRNOTAVAIL, 10049}, {ECONNABORTED, 10053}, {ENOTCONN, 10057},
        {EMFILE, 10024},      {EINTR, 10004},         {EINVAL, 10022},       {EPIPE, 10058},
        {EACCES, 10013},      {ENOTSOCK, 10038},      {EBADF, 10009},        {ENOBUFS, 10055},
        {0, 0},               {EDOM, 10000},
    };
    for (const auto& [posix, expected] : cases)
        EXPECT_EQ(WinSockError(posix), expected) << "errno " << posix;
}

TEST(AsyncSelectMask, ConnectAndCloseAlwaysWithTheOptionsEvents)
{
    // With no options the mask is 48, the part that is always there. Reading adds 1, writing 2 and
    // out-of-band data 4, so all three give 48 + 1 + 2 + 4 = 55.
    const std::pair<TAsyncOptions, uint16_t> cases[] = {
        {{csoRead, csoWrite}, 51}, {csoRead, 49}, {csoWrite, 50}, {{}, 48},
        {{csoRead, csoWrite, csoOOB}, 55}, {csoOOB, 52},
    };
    for (const auto& [options, mask] : cases)
        EXPECT_EQ(AsyncSelectMask(options), mask) << options.toInt();
}

} // namespace
