#pragma once

// The commands' fixture with the main window connected to a server end of
// the test's own, so that what is typed into the message field goes out.
#include "CommandsFixture.h"
#include "SocketPeer.h"

#include <memory>

class ConnectedCommandsTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        server = std::make_unique<SocketPeer>(*IRCForm);
        ASSERT_TRUE(server->Ready());
    }

    std::unique_ptr<SocketPeer> server;
};
