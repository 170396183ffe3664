// The user's own kick, fed as server lines while the window shows #chat
// joined: the window shows the channel as left and keeps what a rejoin
// needs; a kick from another channel leaves the shown one alone.
#include "CommandsFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class KickedTest : public CommandsTest {
protected:
    // Brings the window to the joined state the way a user would: name the channel, press Join,
    // then the server's echo, names and topic. The echo alone is not enough, as it leaves the
    // Channel panel empty when the join was not made from the window.
    void SetUp() override
    {
        CommandsTest::SetUp();
        IRCForm->Topic->setEditText("#chat");
        IRCForm->JoinButtonClick();
        Receive(":me!u@h JOIN :#chat");
        Receive(":s 353 me = #chat :me @alice bob");
        Receive(":s 332 me #chat :plans for today");
        // A fatal failure in SetUp keeps gtest from running the test body, so no kick is tried on
        // a window that never showed the channel as joined.
        ASSERT_FALSE(IRCForm->JoinButton->isEnabled());
        ASSERT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"@alice", "bob", "me"}));
        // Noted last, so that everything the joining itself showed and sent is left out of the
        // checks.
        systemBefore = SystemPane().size();
        sentBefore = Sent().size();
    }

    std::vector<std::string> systemLinesSinceSetUp() const
    {
        // Held in one local vector, so that both iterators belong to the same object. The pane
        // must not be cleared after SetUp, or systemBefore would point past its end.
        const std::vector<std::string> all = SystemPane();
        return {all.begin() + std::ptrdiff_t(systemBefore), all.end()};
    }
    std::vector<std::string> sentSinceSetUp() const
    {
        const std::vector<std::string> all = Sent();
        return {all.begin() + std::ptrdiff_t(sentBefore), all.end()};
    }

    // The sizes at the end of SetUp; the two functions above return what came after them.
    size_t systemBefore = 0;
    size_t sentBefore = 0;
};

struct OwnKickCase {
    const char* name;
    const char* line;
    // The channel is spelled here as in the kick line, "#Chat", although the window goes on
    // showing "#chat".
    const char* systemLine;
};

// Makes gtest show the server line as the parameter instead of the bytes of the struct.
void PrintTo(const OwnKickCase& c, std::ostream* out) { *out << c.line; }

class OwnKickTest : public KickedTest, public testing::WithParamInterface<OwnKickCase> {};

TEST_P(OwnKickTest, ShowsTheChannelAsLeftAndReadyToRejoin)
{
    Receive(GetParam().line);

    // The whole list is compared, so a second message about the same kick would fail too.
    EXPECT_EQ(systemLinesSinceSetUp(), std::vector<std::string>{GetParam().systemLine});
    EXPECT_EQ(IRCForm->ListBox1->count(), 0);
    EXPECT_TRUE(IRCForm->JoinButton->isEnabled());
    EXPECT_FALSE(IRCForm->LeaveButton->isEnabled());
    // The one field that keeps the name: JoinButtonClick takes the channel from it, which is what
    // makes the rejoin a single click.
    EXPECT_EQ(IRCForm->Topic->currentText().toStdString(), "#chat");
    // It held "#chat" after the join. Only the channel's own name is cleared here; a person's nick
    // stays, as a test below shows.
    EXPECT_TRUE(IRCForm->UserName->text().isEmpty());
    EXPECT_TRUE(IRCForm->PChannel->text().isEmpty());
    EXPECT_TRUE(IRCForm->TopicLine->text().isEmpty());
    // Nothing rejoins by itself.
    EXPECT_TRUE(sentSinceSetUp().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kicks, OwnKickTest,
    testing::Values(OwnKickCase{"WithReason", ":alice!a@h KICK #chat me :spam",
                                "*** You were kicked from #chat by alice (spam)"},
                    OwnKickCase{"WithoutReason", ":alice!a@h KICK #chat me", "*** You were kicked from #chat by alice"},
                    // Nicks and channel names ignore letter case.
                    OwnKickCase{"InOtherLetterCase", ":alice!a@h KICK #Chat ME :bye",
                                "*** You were kicked from #Chat by alice (bye)"}),
    CaseName);

TEST_F(KickedTest, JoinThenRejoinsTheChannelInOneClick)
{
    Receive(":alice!a@h KICK #chat me :spam");

    // Nothing is typed before the click: the channel name is the one left in Topic by the kick.
    IRCForm->JoinButtonClick();

    EXPECT_EQ(sentSinceSetUp(), std::vector<std::string>{"JOIN #chat\r\n"});
    // The buttons are checked after the server's echo, since sending the JOIN is only a request.
    Receive(":me!u@h JOIN :#chat");
    EXPECT_FALSE(IRCForm->JoinButton->isEnabled());
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled());
    EXPECT_EQ(IRCForm->UserName->text().toStdString(), "#chat");
}

// Messages to a person stay addressed to that person.
TEST_F(KickedTest, APersonInTheToFieldStaysThere)
{
    // Replaces the "#chat" that the join put there, so the field no longer names the channel the
    // user is kicked from.
    IRCForm->UserName->setText("bob");
    Receive(":alice!a@h KICK #chat me :spam");
    EXPECT_EQ(IRCForm->UserName->text().toStdString(), "bob");
}

TEST_F(KickedTest, AKickFromAnotherChannelLeavesTheShownOneAlone)
{
    Receive(":alice!a@h KICK #elsewhere me :spam");

    // The user is still told of the kick; only the window's state stays with #chat.
    EXPECT_EQ(systemLinesSinceSetUp(), std::vector<std::string>{"*** You were kicked from #elsewhere by alice (spam)"});
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), (std::vector<std::string>{"@alice", "bob", "me"}));
    EXPECT_FALSE(IRCForm->JoinButton->isEnabled());
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled());
    EXPECT_EQ(IRCForm->Topic->currentText().toStdString(), "#chat");
    EXPECT_EQ(IRCForm->UserName->text().toStdString(), "#chat");
    EXPECT_EQ(IRCForm->PChannel->text().toStdString(), "#chat");
    EXPECT_EQ(IRCForm->TopicLine->text().toStdString(), "plans for today");
    EXPECT_TRUE(sentSinceSetUp().empty());
}

// A channel joined with a raw line is shown in no Channel panel; a kick
// line without a channel does not match that empty name.
TEST_F(CommandsTest, AKickWithoutAChannelMatchesNoChannel)
{
    // No click on Join comes first, so the user list gets "me" from the echo while PChannel stays
    // empty.
    Receive(":me!u@h JOIN :#chat");
    // The condition the test depends on: with an empty panel, a plain comparison with an empty
    // channel name would count as a match and clear the list.
    ASSERT_TRUE(IRCForm->PChannel->text().isEmpty());

    // The two blanks after KICK leave the channel parameter empty and keep "me" in place as the
    // nick kicked.
    Receive(":alice!a@h KICK  me :spam");

    // Two blanks again, around the empty channel name.
    EXPECT_EQ(SystemPane().back(), "*** You were kicked from  by alice (spam)");
    EXPECT_EQ(UsersOf(IRCForm->ListBox1), std::vector<std::string>{"me"});
    EXPECT_FALSE(IRCForm->JoinButton->isEnabled());
}

} // namespace
