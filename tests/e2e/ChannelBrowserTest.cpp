// The channel browser against a real server: other clients create a few
// channels, the List Channels button fills the tree with them (with their
// users when Names is ticked), a double click on a user looks it up, and a
// channel joined afterwards fills the user list instead of the tree.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/BothServers.h"
#include "tests/support/PaneTexts.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "dialogs/Debug.h"
#include "dialogs/Whois.h"
#include "platform/Outline.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

using namespace e2e;

namespace {

// The tree over all levels, children marked "- ".
QStringList treeOf(const TOutline* tree)
{
    QStringList entries;
    // The outline numbers its entries from 1, so entry n ends up at index n - 1 of the returned
    // list.
    for (int n = 1; n <= tree->ItemCount(); ++n)
        entries << (tree->ItemLevel(n) == 2 ? "- " : "") + tree->ItemText(n).toQString();
    return entries;
}

bool hourglass()
{
    // overrideCursor() is null while no override is set, so that is tested before the shape is
    // read.
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// The user's double click on entry number of the tree.
void doubleClickEntry(TOutline* tree, int number)
{
    // The selection makes the entry the current index, and scrolling brings it into the viewport;
    // without that its rectangle could lie outside the visible part and the clicks would miss it.
    // A plain click goes first because a real double click begins with one.
    tree->SetSelectedItem(number);
    tree->scrollTo(tree->currentIndex());
    const QPoint place = tree->visualRect(tree->currentIndex()).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, place);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, place);
}

int entryNumber(const TOutline* tree, const QString& text)
{
    // A missing text gives indexOf -1 and so 0, which is no valid entry number; a text at index 3
    // gives entry 4.
    return int(treeOf(tree).indexOf(text)) + 1;
}

// Starts each test with a fresh server, three peers in known channels and the program connected,
// set to list all channels with at least one user. The expected user counts and ranks in the tests
// come from the joins made here.
class ChannelBrowser : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        TIniFile settings = SettingsFile();
        settings.WriteString("Personal", "NickName", "ann");
        SetupDlg->tNickName->setText("ann");

        // #one: bob (its operator), carl and dave; #two: bob and carl;
        // #three: bob alone.
        for (PeerClient* peer : {&bob, &carl, &dave})
            ASSERT_TRUE(peer->Connect(server.Port()));
        // bob joins first and so creates the channels, which makes him the operator that the tests
        // expect as "@bob".
        for (const char* channel : {"#one", "#two", "#three"})
            ASSERT_TRUE(bob.Join(channel));
        ASSERT_TRUE(carl.Join("#one"));
        ASSERT_TRUE(carl.Join("#two"));
        ASSERT_TRUE(dave.Join("#one"));
        bob.Send("TOPIC #one :the first channel");
        // The echo shows that the server has set the topic before the program can ask for the
        // list.
        ASSERT_TRUE(bob.WaitForLine("TOPIC #one").has_value());

        app.Connect(server.Port());
        ASSERT_TRUE(WaitUntil([] { return IRCForm->ServerName->text() == "127.0.0.1"; }, 4000));
        IRCForm->AllRB->setChecked(true);
        IRCForm->SpinEdit1->setValue(1);
    }
    void TearDown() override
    {
        // Override cursors form a stack that belongs to the application, not to the forms, so one
        // left by an unfinished listing would reach the next test. The loop takes off every level.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    // Declared first and therefore destroyed last, after the peers and the forms that are
    // connected to it.
    TestIrcServer server;
    AppSession app;
    PeerClient bob{"bob"}, carl{"carl"}, dave{"dave"};
};

TEST_F(ChannelBrowser, AllChannelsFillTheTreeInTheirFormats)
{
    IRCForm->ckWNames->setChecked(false);
    IRCForm->ListGroupButton->click();
    // Checked straight after the click, before any wait lets the end of the listing take the
    // hourglass away.
    EXPECT_TRUE(hourglass());

    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 3000));
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtInformation),
              std::vector<QString>{"Finish to get the channel/topic list"});
    QStringList entries = treeOf(IRCForm->Outline1);
    // The order in which the server lists its channels is not part of the test.
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"#one (3) :  the first channel ", "#three (1) :   ", "#two (2) :   "}));
    EXPECT_FALSE(hourglass());

    // A higher minimum in a new request leaves the smaller channels out.
    app.boxes.boxes.clear();
    // With a minimum of 2, #two with exactly two users stays and #three with one goes. The second
    // result also shows that a new request replaces the old tree instead of adding to it.
    IRCForm->SpinEdit1->setValue(2);
    IRCForm->ListGroupButton->click();
    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 3000));
    entries = treeOf(IRCForm->Outline1);
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"#one (3) :  the first channel ", "#two (2) :   "}));
}

TEST_F(ChannelBrowser, WithNamesTheUsersAppearUnderTheirChannels)
{
    IRCForm->ckWNames->setChecked(true);
    IRCForm->ListGroupButton->click();

    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 3000));
    // The message box alone is not taken as the end of the listing; the flag has to fall too
    // before the hourglass and the tree are checked.
    ASSERT_TRUE(WaitUntil([] { return !ListingChannels; }, 1000));
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtInformation), std::vector<QString>{"Finish to get the channel list"});
    EXPECT_FALSE(hourglass());

    TOutline* tree = IRCForm->Outline1;
    const QStringList entries = treeOf(tree);
    const int one = entryNumber(tree, "#one (3) :  the first channel ");
    ASSERT_GT(one, 0) << entries.join('\n').toStdString();
    // one counts from 1 but mid() from 0, so it already points just behind the channel: if #one is
    // entry 1, mid(1, 3) takes entries 2 to 4, its three users.
    QStringList users = entries.mid(one, 3);
    users.sort();
    EXPECT_EQ(users, (QStringList{"- @bob", "- carl", "- dave"})) << entries.join('\n').toStdString();
    const int two = entryNumber(tree, "#two (2) :   ");
    ASSERT_GT(two, 0);
    // #two has two users, so the second entry after it must still be a child and not the next
    // channel.
    EXPECT_EQ(tree->ItemLevel(two + 2), 2);
    EXPECT_EQ(entries.count("- @bob"), 3) << "bob runs all three channels";

    // The user's double click on a nick with and without a mark.
    tree->expandAll();
    // Turns the place among the users back into an entry number: with #one as entry 1 and carl
    // second among its users (index 1), 1 + 1 + 1 gives entry 3. The tree was expanded first
    // because a user under a collapsed channel has no place to click.
    doubleClickEntry(tree, one + int(entries.mid(one, 3).indexOf("- carl")) + 1);
    ASSERT_TRUE(WaitUntil([] { return WhoisBox->isVisible() && WhoisBox->Edit1->text() == "carl"; }));
    EXPECT_EQ(WhoisBox->Edit2->text(), "Test peer carl");
    doubleClickEntry(tree, one + int(entries.mid(one, 3).indexOf("- @bob")) + 1);
    // The rank mark is dropped before the lookup: the entry reads "@bob", the box shows "bob".
    ASSERT_TRUE(WaitUntil([] { return WhoisBox->Edit1->text() == "bob"; }));

    // And on a channel: its name goes into the filter.
    doubleClickEntry(tree, two);
    EXPECT_EQ(IRCForm->SelChanList->currentText(), "#two");
    EXPECT_TRUE(IRCForm->SelectRB->isChecked());
}

TEST_F(ChannelBrowser, SelectedChannelsWithNamesGrowTheFilterList)
{
    IRCForm->SelChanList->setEditText("#two");
    IRCForm->ckWNames->setChecked(true);
    // Return in the filter field starts the listing by itself; the list button is not pressed
    // here.
    QTest::keyClick(IRCForm->SelChanList->lineEdit(), Qt::Key_Return);

    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 3000));
    QStringList entries = treeOf(IRCForm->Outline1);
    // Sorting starts at the second entry to keep the channel on top. "@" sorts before the letters,
    // so the operator comes first.
    std::sort(entries.begin() + 1, entries.end()); // the users in the server's order
    EXPECT_EQ(entries, (QStringList{"#two (2) :   ", "- @bob", "- carl"}));
    ASSERT_EQ(IRCForm->SelChanList->count(), 1);
    EXPECT_EQ(IRCForm->SelChanList->itemText(0), "#two");
}

TEST_F(ChannelBrowser, AChannelJoinedAfterwardsFillsTheUserListNotTheTree)
{
    IRCForm->ckWNames->setChecked(true);
    IRCForm->ListGroupButton->click();
    ASSERT_TRUE(WaitUntil([] { return !ListingChannels; }, 3000));
    // Kept to show later that the names sent for the join leave the tree untouched.
    const QStringList listed = treeOf(IRCForm->Outline1);
    app.boxes.boxes.clear();

    // Joining as the Join button does: the channel named in Topic, the
    // listing over.
    IRCForm->Topic->setEditText("#one");
    ListingChannels = false;
    DebugBox->Edit1->setText("JOIN #one");
    QTest::keyClick(DebugBox->Edit1, Qt::Key_Return);

    ASSERT_TRUE(WaitUntil([] { return ShownUsers() == QStringList{"ann", "bob", "carl", "dave"}; }))
        << ShownUsers().join(' ').toStdString();
    // Reply 366 ends the names of the join, so by now any that went to the tree by mistake would
    // be there.
    ASSERT_TRUE(app.WaitForTraffic(" 366 ann #one ", clBlue).has_value());
    EXPECT_EQ(treeOf(IRCForm->Outline1), listed);
    EXPECT_TRUE(app.boxes.boxes.empty());
}

TEST_F(ChannelBrowser, DisconnectEndsTheHourglass)
{
    IRCForm->ListGroupButton->click();
    ASSERT_TRUE(hourglass());
    IRCForm->Disconnect1->trigger();
    // Asks for the cursor itself and not hourglass(), so an override of any other shape fails the
    // test as well.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A bare NAMES gets no names from InspIRCd (only its end): the names of
// the listed channels are asked for by name, on every server.
template <typename Server>
class ListingWithNames : public testing::Test {};

TYPED_TEST_SUITE(ListingWithNames, BothServers);

TYPED_TEST(ListingWithNames, PutsTheUsersUnderTheirChannels)
{
    // The server is created before the program and the peers, so it outlives them when the test
    // ends.
    TypeParam server;
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    AppSession app;
    app.SetNickNames("ann", "ann2");
    PeerClient bob("bob"), carl("carl");
    ASSERT_TRUE(bob.Connect(server.Port()));
    ASSERT_TRUE(carl.Connect(server.Port()));
    ASSERT_TRUE(bob.Join("#one"));
    ASSERT_TRUE(carl.Join("#one"));
    ASSERT_TRUE(carl.Join("#two"));
    ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    IRCForm->AllRB->setChecked(true);
    IRCForm->ckWNames->setChecked(true);
    IRCForm->SpinEdit1->setValue(1);

    IRCForm->ListGroupButton->click();

    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }, 3000));
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtInformation), std::vector<QString>{"Finish to get the channel list"});
    EXPECT_FALSE(ListingChannels);
    QStringList entries = treeOf(IRCForm->Outline1);
    // Gives an index from 0, unlike entryNumber(), and the size of the list when nothing matches,
    // which the ASSERT_LT below catches. Only the start of the entry is compared, so neither count
    // nor topic matters.
    const qsizetype one = std::find_if(entries.begin(), entries.end(), [](const QString& e) { return e.startsWith("#one "); }) - entries.begin();
    const qsizetype two = std::find_if(entries.begin(), entries.end(), [](const QString& e) { return e.startsWith("#two "); }) - entries.begin();
    ASSERT_LT(one, entries.size()) << entries.join('\n').toStdString();
    ASSERT_LT(two, entries.size()) << entries.join('\n').toStdString();
    QStringList users = entries.mid(one + 1, 2);
    users.sort();
    EXPECT_EQ(users, (QStringList{"- @bob", "- carl"})) << entries.join('\n').toStdString();
    // value() gives an empty string past the end, so a missing user fails the comparison instead
    // of reading outside the list.
    EXPECT_EQ(entries.value(two + 1), "- @carl") << entries.join('\n').toStdString();
    // Two channels, two users under #one and one under #two make five; a name entered twice would
    // show here.
    EXPECT_EQ(entries.size(), 5) << entries.join('\n').toStdString();
}

} // namespace
