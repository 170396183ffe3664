/*
 * Checks what keeps the event loop going and what ends it: an exception from a timer callback must
 * be shown once and leave the loop running, and closing the main form must end Run with 0 while
 * another window is still shown. The timers are queued first because they fire only once the loop
 * runs.
 */
#include "platform/Application.h"
#include "platform/Exception.h"
#include "tests/support/ScriptedResponder.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

TEST(TApplication, ExceptionLeavingAHandlerShowsTheDefaultErrorBoxAndTheLoopGoesOn)
{
    ScriptedResponder responder;
    bool ranAfter = false;
    QTimer::singleShot(0, [] { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); });
    QTimer::singleShot(10, [&] { ranAfter = true; });
    QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    ASSERT_EQ(responder.messages(TMsgDlgType::mtError).size(), 1u);
    EXPECT_EQ(responder.messages(TMsgDlgType::mtError)[0], QStringLiteral("'x' is not a valid integer value"));
    EXPECT_TRUE(ranAfter);
}

TEST(TApplication, ClosingTheMainFormEndsTheLoopWhileOtherFormsAreShown)
{
    auto* app = TApplication::Instance();
    ASSERT_NE(app, nullptr);
    QWidget main;
    QWidget dialog;
    app->SetMainForm(&main);
    ASSERT_EQ(app->MainForm(), &main);
    dialog.show();
    bool dialogShownAtClose = false;
    QTimer::singleShot(0, [&] {
        dialogShownAtClose = dialog.isVisible();
        main.close();
    });
    bool fallbackFired = false;
    // Ends the loop with 1 after two seconds, so a close that does not stop Run fails the test
    // instead of hanging it.
    QTimer::singleShot(2000, [&] { fallbackFired = true; QCoreApplication::exit(1); });
    EXPECT_EQ(app->Run(), 0);
    EXPECT_FALSE(fallbackFired);
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(dialogShownAtClose);
}
