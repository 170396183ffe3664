// Joining and leaving the channel, setting its topic and asking who a user
// of the list is.
#include "CommandsFixture.h"

#include "dialogs/Whois.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Adds the two steps these tests share. The helpers are static because they reach the window
// through the global IRCForm and use nothing of the fixture.
class ChannelActionsTest : public CommandsTest {
protected:
    // Puts text into the editable box as typing would, without choosing an entry of its list or
    // sending anything.
    static void typeChannel(const QString& channel) { IRCForm->Topic->setEditText(channel); }
    static void join(const QString& channel)
    {
        typeChannel(channel);
        QTest::mouseClick(IRCForm->JoinButton, Qt::LeftButton);
    }
};

// Remains of an earlier channel are planted first: a user, a line of talk, another recipient and a
// channel listing under way. Without them the checks for empty lists would pass even if the join
// cleared nothing.
TEST_F(ChannelActionsTest, JoinSendsJoinAndMakesTheChannelTheRecipient)
{
    IRCForm->ListBox1->addItem("old");
    IRCForm->BigText1->AddLine("old talk", clBlue, clWhite, true);
    IRCForm->UserName->setText("bob");
    ListingChannels = true;

    join("#chat");

    EXPECT_EQ(Sent(), std::vector<std::string>{"JOIN #chat\r\n"});
    EXPECT_EQ(IRCForm->UserName->text(), "#chat");
    EXPECT_EQ(IRCForm->PChannel->text(), "#chat");
    EXPECT_EQ(EntriesOf(IRCForm->Topic), std::vector<std::string>{"#chat"});
    EXPECT_EQ(IRCForm->Topic->currentText(), "#chat");
    EXPECT_EQ(IRCForm->ListBox1->count(), 0);
    EXPECT_EQ(IRCForm->BigText1->Count(), 0);
    EXPECT_FALSE(ListingChannels) << "the names reply of the channel goes to the user list";
    // The buttons wait for the server's echo of the join.
    EXPECT_TRUE(IRCForm->JoinButton->isEnabled());
    // The request has gone out but the server may still refuse it, so there is nothing to leave
    // yet.
    EXPECT_FALSE(IRCForm->LeaveButton->isEnabled());

    // The sender is the user's own nick, which makes this the confirmation of the join and not the
    // arrival of somebody else.
    Receive(":me!u@h JOIN :#chat");
    EXPECT_FALSE(IRCForm->JoinButton->isEnabled());
    EXPECT_TRUE(IRCForm->LeaveButton->isEnabled());
}

// The list keeps the spelling that came first, but each JOIN goes out as it was typed.
TEST_F(ChannelActionsTest, JoiningTwiceListsTheChannelOnce)
{
    join("#chat");
    join("#Chat");
    EXPECT_EQ(EntriesOf(IRCForm->Topic), std::vector<std::string>{"#chat"}) << "letter case makes no other channel";
    EXPECT_EQ(Sent(), (std::vector<std::string>{"JOIN #chat\r\n", "JOIN #Chat\r\n"}));
}

// An empty field is not held back: the command is sent with nothing after its blank, and the old
// users and talk are cleared just as for a named channel.
TEST_F(ChannelActionsTest, JoinWithAnEmptyChannelSendsJoinAlone)
{
    IRCForm->ListBox1->addItem("old");
    IRCForm->BigText1->AddLine("old talk", clBlue, clWhite, true);

    join("");

    EXPECT_EQ(Sent(), std::vector<std::string>{"JOIN \r\n"});
    EXPECT_EQ(IRCForm->ListBox1->count(), 0);
    EXPECT_EQ(IRCForm->BigText1->Count(), 0);
}

// The button's state does not bind the Enter key. The A typed on the way lands at the end of the
// field, which is why the channel finally joined is #chata; Escape neither joins nor changes the
// text.
TEST_F(ChannelActionsTest, EnterInTheChannelFieldJoinsEvenWhileJoinIsDisabled)
{
    IRCForm->JoinButton->setEnabled(false);
    IRCForm->LeaveButton->setEnabled(true);
    typeChannel("#chat");

    QTest::keyClick(IRCForm->Topic, Qt::Key_A);
    QTest::keyClick(IRCForm->Topic, Qt::Key_Escape);
    EXPECT_TRUE(Sent().empty()) << "other keys do not join";

    QTest::keyClick(IRCForm->Topic, Qt::Key_Return);
    EXPECT_EQ(Sent(), std::vector<std::string>{"JOIN #chata\r\n"});
}

TEST_F(ChannelActionsTest, ChoosingAChannelOfTheListMakesItTheRecipient)
{
    join("#a");
    join("#b");
    join("#c");
    IRCForm->UserName->setText("bob");
    // The step below depends on this: from index 2 the Up key reaches index 1, which is #b.
    ASSERT_EQ(IRCForm->Topic->currentIndex(), 2) << "the channel joined last is shown";

    // The arrow key chooses the entry before it in the list.
    QTest::keyClick(IRCForm->Topic, Qt::Key_Up);

    EXPECT_EQ(IRCForm->Topic->currentText(), "#b");
    EXPECT_EQ(IRCForm->UserName->text(), "#b");
    // The three are the joins made at the start, so the key press has added none.
    EXPECT_EQ(Sent().size(), 3u) << "choosing does not join";
}

// A topic longer than its line is shown whole by scrolling the line; the
// user cannot change it there.
TEST_F(ChannelActionsTest, ALongTopicCanBeScrolledButNotEdited)
{
    // Plain ASCII throughout, so the number of bytes in the string equals the number of characters
    // in the line, and the cursor check below can use topic.size().
    const std::string topic = "A topic much longer than the topic line: " + std::string(150, 'x') + " the end";
    join("#a");
    Receive(":me!u@h JOIN :#a");
    Receive(LineString(":s 332 me #a :" + topic));
    IRCForm->show();
    // The pictures compared below need a window that is laid out and drawn; before that the line
    // has no final width to scroll in.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(IRCForm));
    QLineEdit* line = IRCForm->TopicLine;
    ASSERT_EQ(line->text().toStdString(), topic);
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Home);
    const QImage start = line->grab().toImage();

    // End must work although typing and Backspace must not. Both kinds of key are sent, and the
    // text is then compared with the whole topic to show that neither a letter was added nor one
    // removed.
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, "typed");
    QTest::keyClick(line, Qt::Key_Backspace);

    EXPECT_EQ(line->cursorPosition(), int(topic.size())) << "the end is reached";
    EXPECT_NE(line->grab().toImage(), start) << "the line scrolled to its end";
    EXPECT_EQ(line->text().toStdString(), topic);
}

TEST_F(ChannelActionsTest, LeavePartsTheShownChannelWhateverTheFieldNames)
{
    join("#a");
    Receive(":me!u@h JOIN :#a");
    Receive(":s 332 me #a :the topic");
    IRCForm->ListBox1->addItem("bob");
    // Names a channel that was never joined, so the field and the shown channel differ when Leave
    // is pressed.
    typeChannel("#b");

    QTest::mouseClick(IRCForm->LeaveButton, Qt::LeftButton);

    // PART names #a, the channel shown, although the field said #b. Going by the field would leave
    // the user in #a while the window had already dropped it.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"JOIN #a\r\n", "PART #a\r\n"}));
    EXPECT_EQ(IRCForm->ListBox1->count(), 0);
    EXPECT_TRUE(IRCForm->TopicLine->text().isEmpty());
    EXPECT_FALSE(IRCForm->LeaveButton->isEnabled());
    EXPECT_TRUE(IRCForm->JoinButton->isEnabled());
    // The typed #b goes as well, and not only the name of the channel left.
    EXPECT_TRUE(IRCForm->Topic->currentText().isEmpty());
    EXPECT_TRUE(EntriesOf(IRCForm->Topic).empty()) << "the list holds the joined channels";
    EXPECT_TRUE(IRCForm->PChannel->text().isEmpty());
}

// With no channel shown there is only the field to go by. The button is enabled by hand, since a
// click on a disabled one does nothing.
TEST_F(ChannelActionsTest, LeaveBeforeAnyJoinPartsTheChannelNamed)
{
    IRCForm->LeaveButton->setEnabled(true);
    typeChannel("#b");

    QTest::mouseClick(IRCForm->LeaveButton, Qt::LeftButton);

    EXPECT_EQ(Sent(), std::vector<std::string>{"PART #b\r\n"});
    EXPECT_TRUE(IRCForm->Topic->currentText().isEmpty());
}

// --- Setting > Topic ---

struct TopicCase {
    const char* name;
    // False stands for the box being cancelled; the value then has to be ignored, even when it is
    // not empty.
    bool ok;
    const char* value;
    // The lines expected in the order they are sent; empty when nothing may go out.
    std::vector<std::string> sent;
};

class TopicCommand : public ChannelActionsTest, public testing::WithParamInterface<TopicCase> {};

TEST_P(TopicCommand, SetsOrRefreshesTheTopic)
{
    typeChannel("#chat");
    // The answer is queued before the command runs, because the input box opens and is answered
    // inside trigger().
    boxes.answers.push_back({GetParam().ok, GetParam().value});

    IRCForm->Topic1->trigger();

    // Ends the test when no box was opened, as the checks below read its first entry.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].input);
    EXPECT_EQ(boxes.boxes[0].caption, "Set topic of current channel (empty for refresh topic)");
    EXPECT_EQ(boxes.boxes[0].text, "New topic of #chat");
    EXPECT_EQ(boxes.boxes[0].preset, "");
    EXPECT_EQ(Sent(), GetParam().sent);
}

// A new topic is sent in two lines: the first sets it, and the second, without text, asks the
// server for the topic as it now stands. An empty value leaves out the first line, because TOPIC
// with a colon and nothing after it would clear the topic.
INSTANTIATE_TEST_SUITE_P(
    Topic, TopicCommand,
    testing::Values(TopicCase{"NewTopic", true, "fresh news", {"TOPIC #chat :fresh news\r\n", "TOPIC #chat\r\n"}},
                    // An empty value asks for the topic without removing it.
                    TopicCase{"EmptyValueRefreshes", true, "", {"TOPIC #chat\r\n"}},
                    TopicCase{"Cancel", false, "ignored", {}}),
    CaseName);

// --- the user list ---

TEST_F(ChannelActionsTest, DoubleClickAsksWhoTheUserIs)
{
    // Three entries with the wanted one in the middle, so a reply for the first or the last row
    // would be noticed.
    for (const char* nick : {"ann", "bob", "carl"})
        IRCForm->ListBox1->addItem(nick);
    // Ticked beforehand, as if left from an earlier user, so that the clearing can be seen.
    WhoisBox->CheckBox1->setChecked(true);
    IRCForm->show();
    QListWidget* list = IRCForm->ListBox1;
    const QRect bob = list->visualItemRect(list->item(1));

    // Mouse events go to the viewport, the inner widget on which an item view draws its rows and
    // whose coordinates visualItemRect() uses.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, bob.center());
    EXPECT_TRUE(Sent().empty()) << "a click only selects";
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, bob.center());

    EXPECT_EQ(Sent(), std::vector<std::string>{"WHOIS bob\r\n"});
    EXPECT_FALSE(WhoisBox->CheckBox1->isChecked()) << "the reply ticks it again for an operator";
}

TEST_F(ChannelActionsTest, DoubleClickAsksForTheNickWithoutItsRank)
{
    typeChannel("#c");
    // The names reply carries rank signs before the nicks, and the list shows them as they came.
    Receive(":s 353 me = #c :@op +voice");
    IRCForm->show();
    QListWidget* list = IRCForm->ListBox1;
    // Makes sure that the sign is in the entry. If it were missing, the WHOIS below would be right
    // without anything having been taken off.
    ASSERT_EQ(list->item(0)->text(), "@op");
    const QRect op = list->visualItemRect(list->item(0));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, op.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, op.center());

    EXPECT_EQ(Sent(), std::vector<std::string>{"WHOIS op\r\n"});
}

TEST_F(ChannelActionsTest, DoubleClickWithNothingSelectedSendsNothing)
{
    IRCForm->ListBox1->addItem("bob");
    IRCForm->show();
    QListWidget* list = IRCForm->ListBox1;
    // A point 40 pixels under the only row, where the list is empty. No click comes first, so
    // nothing is selected when the double click arrives, and there is no nick to ask about.
    const QPoint belowTheEntries = list->visualItemRect(list->item(0)).bottomLeft() + QPoint(5, 40);

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, belowTheEntries);

    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_TRUE(Sent().empty());
}

} // namespace
