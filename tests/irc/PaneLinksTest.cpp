// What a click on a chat link in a pane does, and the page keys of the
// message field.
#include "CommandsFixture.h"

#include "irc/ChannelActions.h"
#include "net/Sockets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Checks what a clicked irc link and the page keys do on the main form. A link counts as the
// connected server's when it matches the host and port of the client socket and the user is logged
// in; then it sends a JOIN. Since the tests change that socket, the fixture reads its host and
// port on construction and puts them back in TearDown.
class ServerLinkClickTest : public CommandsTest {
protected:
    void TearDown() override
    {
        IRCForm->ClientSocket1->SetHost(host);
        IRCForm->ClientSocket1->SetPort(port);
    }
    const ShortString host = IRCForm->ClientSocket1->Host();
    const uint16_t port = IRCForm->ClientSocket1->Port();
};

TEST_F(ServerLinkClickTest, ALinkOfTheConnectedServerJoinsItsChannel)
{
    IRCForm->ClientSocket1->SetHost("irc.example.net");
    IRCForm->ClientSocket1->SetPort(6667);
    LoggedIn = true;
    // The link names no port and still matches the socket's 6667.
    IRCForm->BigText2->OpenLink(QUrl("irc://irc.example.net/#lounge"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"JOIN #lounge\r\n"});
    EXPECT_EQ(IRCForm->Topic->currentText(), "#lounge");

    // Another server's link is the desktop's, and so is any while logged out.
    LoggedIn = false;
    EXPECT_FALSE(JoinServerLink(*IRCForm, QUrl("irc://irc.example.net/#other")));
    LoggedIn = true;
    EXPECT_FALSE(JoinServerLink(*IRCForm, QUrl("irc://irc.other.net/#lounge")));
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(ServerLinkClickTest, PageKeysInTheMessageFieldPageTheConversation)
{
    for (int i = 0; i < 200; ++i)
        IRCForm->BigText1->AddLine(ShortString("talk " + std::to_string(i)), clBlue, clWhite, true);
    const int32_t end = IRCForm->BigText1->VPos();
    const int32_t page = IRCForm->BigText1->VisibleRows();
    // With a page of 0 rows the position checks below would pass without any movement.
    ASSERT_GT(page, 0);
    IRCForm->Edit2->setText("half typed");
    QTest::keyClick(IRCForm->Edit2, Qt::Key_PageUp);
    QTest::keyClick(IRCForm->Edit2, Qt::Key_PageUp);
    EXPECT_EQ(IRCForm->BigText1->VPos(), end - 2 * page);
    QTest::keyClick(IRCForm->Edit2, Qt::Key_PageDown);
    EXPECT_EQ(IRCForm->BigText1->VPos(), end - page);
    // Paging must leave the half-typed message as it was.
    EXPECT_EQ(IRCForm->Edit2->text(), "half typed");
}

} // namespace
