/*
 * Checks that StrToInt converts signed, zero-padded and $-prefixed hexadecimal texts and raises
 * EConvertError, quoting the text, for others.
 */
#include "platform/Convert.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

TEST(StrToInt, AcceptsWholeNumbers)
{
    struct Case { const char* text; int value; };
    for (Case c : {Case{"0", 0}, Case{"433", 433}, Case{"-5", -5}, Case{"+7", 7}, Case{"007", 7},
                   Case{"2147483647", 2147483647}, Case{"$1F", 31}})
        EXPECT_EQ(StrToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(StrToInt, RejectsOtherTextsWithTheConversionMessage)
{
    // 2147483648 is one above the largest 32-bit int, and " 1" shows that a leading blank is not
    // skipped.
    for (const char* text : {"", "12 34", "abc", "1.5", "2147483648", " 1", "-"}) {
        try {
            StrToInt(QString::fromLatin1(text));
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, QStringLiteral("'%1' is not a valid integer value").arg(QLatin1String(text)));
        }
    }
}
