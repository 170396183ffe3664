// Test entry shared by every test program: an application object on the
// offscreen platform (no display needed), then the tests.
#include "platform/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    const int result = RUN_ALL_TESTS();
    // What a test left to the event loop to delete (Qt's host lookups end
    // that way) is deleted before the leak check, as a running program's
    // loop would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
