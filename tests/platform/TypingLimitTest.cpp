/*
 * Types into line edits through simulated keys to check that the MaxLength property limits typing
 * but not setText. Each test builds a fresh form with one limited and one unlimited edit.
 */
#include "tests/support/QtPrinters.h"
#include "platform/TypingLimit.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct LimitedForm {
    LimitedForm()
    {
        limited->setProperty("MaxLength", 9);
        ApplyTypingLimits(&form);
    }
    // Declared before the edits because members are initialised in order and both take it as
    // parent, which also deletes them.
    QWidget form;
    QLineEdit* limited = new QLineEdit(&form);
    QLineEdit* unlimited = new QLineEdit(&form);
};

TEST(TypingLimit, TypingStopsAtTheLimit)
{
    LimitedForm f;
    QTest::keyClicks(f.limited, QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(f.limited->text(), QStringLiteral("abcdefghi"));
    QTest::keyClicks(f.unlimited, QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(f.unlimited->text(), QStringLiteral("abcdefghijkl")) << "edits without the property are not limited";
}

TEST(TypingLimit, LongerTextSetByTheProgramStaysWholeAndCanOnlyShrink)
{
    LimitedForm f;
    f.limited->setText(QStringLiteral("LongNickName12"));
    EXPECT_EQ(f.limited->text(), QStringLiteral("LongNickName12"));
    f.limited->end(false);
    QTest::keyClick(f.limited, Qt::Key_X);
    EXPECT_EQ(f.limited->text(), QStringLiteral("LongNickName12"));
    // Going from 14 characters to 13 is still above the limit of 9, so the next X is refused too.
    QTest::keyClick(f.limited, Qt::Key_Backspace);
    EXPECT_EQ(f.limited->text(), QStringLiteral("LongNickName1"));
    QTest::keyClick(f.limited, Qt::Key_X);
    EXPECT_EQ(f.limited->text(), QStringLiteral("LongNickName1"));
}

} // namespace
