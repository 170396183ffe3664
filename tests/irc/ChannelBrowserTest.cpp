// The channel browser: the requests the List Channels button sends, the
// filter field, and the double clicks on the channel tree.
#include "CommandsFixture.h"

#include "platform/Outline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Drives the channel browser on IRCForm as a user and a server would: the tests set its controls,
// press the list button and feed reply lines through Receive. They then compare the lines in Sent,
// the entries of the Outline1 tree and the recorded message boxes. A request empties the tree,
// sets ListingChannels and shows the wait cursor. The 322 replies fill the tree, and 323 ends the
// listing or, with names ticked, sends the NAMES requests whose last 366 ends it. The double click
// tests fill the tree directly and need no listing.
std::vector<std::string> FilterList()
{
    std::vector<std::string> entries;
    for (int i = 0; i < IRCForm->SelChanList->count(); ++i)
        entries.push_back(IRCForm->SelChanList->itemText(i).toStdString());
    return entries;
}

// Qt returns a null pointer while no override cursor is set, so the pointer is tested before its
// shape is read.
bool Hourglass()
{
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

class ChannelBrowser : public CommandsTest {
protected:
    // The listing of three channels with enough users, and one without.
    static void ReceiveListing()
    {
        Receive(":s 321 me Channel :Users Name");
        Receive(":s 322 me #a 3 :first");
        Receive(":s 322 me #b 5 :");
        // Both tests that use this listing set the minimum to 2, so #few gets neither an entry nor
        // a NAMES request. The entry for #c after it shows that the listing goes on past a channel
        // left out.
        Receive(":s 322 me #few 1 :");
        Receive(":s 322 me #c 4 :third");
        Receive(":s 323 me :End of channel list.");
    }

    void TearDown() override
    {
        // Override cursors are a stack that belongs to the application, and a restore takes off
        // one level. A test that ends in the middle of a listing would otherwise hand its
        // hourglass to the next test.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        CommandsTest::TearDown();
    }
};

// --- requests ---

struct RequestCase {
    const char* name;
    bool all;
    bool names;
    std::vector<std::string> sent;
    // The drop-down entries of SelChanList after one request. The filter is stored there just for
    // a selected request with names.
    std::vector<std::string> filterList;
};

// GoogleTest finds this by its argument type and shows the case's name in a failure instead of the
// bytes of the struct.
void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

class ListRequestTest : public ChannelBrowser, public testing::WithParamInterface<RequestCase> {};

TEST_P(ListRequestTest, EmptiesTheTreeAndAsksTheServer)
{
    // An old channel with a user under it, so that the count of 0 below proves the request emptied
    // both levels.
    IRCForm->Outline1->AddFirstLevel("#old (4) :  t ");
    IRCForm->Outline1->AddChild(1, "bob");
    // Filled before the radio button is set, so the case's choice stands even if a change of the
    // field selects SelectRB.
    IRCForm->SelChanList->setEditText("#a*");
    (GetParam().all ? IRCForm->AllRB : IRCForm->SelectRB)->setChecked(true);
    IRCForm->ckWNames->setChecked(GetParam().names);

    IRCForm->ListGroupButton->click();

    EXPECT_EQ(Sent(), GetParam().sent);
    EXPECT_EQ(FilterList(), GetParam().filterList);
    EXPECT_EQ(IRCForm->Outline1->ItemCount(), 0);
    EXPECT_TRUE(ListingChannels);
    EXPECT_TRUE(Hourglass());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ListRequestTest,
    // The names are asked for once the list has ended (below).
    testing::Values(RequestCase{"AllWithNames", true, true, {"LIST\r\n"}, {}},
                    RequestCase{"AllWithoutNames", true, false, {"LIST\r\n"}, {}},
                    RequestCase{"SelectedWithoutNames", false, false, {"LIST #a*\r\n"}, {}},
                    RequestCase{"SelectedWithNames", false, true, {"LIST #a*\r\n"}, {"#a*"}}),
    CaseName);

// The drop-down does not drop duplicates: two requests with the same filter leave two equal
// entries, even with no reply in between.
TEST_F(ChannelBrowser, EveryNamedRequestAddsItsFilterAgain)
{
    IRCForm->ckWNames->setChecked(true);
    IRCForm->SelChanList->setEditText("#a");
    IRCForm->ListGroupButtonClick();
    IRCForm->ListGroupButtonClick();

    EXPECT_EQ(FilterList(), (std::vector<std::string>{"#a", "#a"}));
}

TEST_F(ChannelBrowser, TypingAFilterSelectsSelectedAndEnterLists)
{
    IRCForm->AllRB->setChecked(true);
    QLineEdit* field = IRCForm->SelChanList->lineEdit();
    field->clear();
    // Set again after the field was emptied, so that it is the typing below that has to move the
    // choice to SelectRB.
    IRCForm->AllRB->setChecked(true);

    QTest::keyClicks(field, "#x");
    EXPECT_TRUE(IRCForm->SelectRB->isChecked());
    EXPECT_TRUE(Sent().empty());

    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(Sent(), std::vector<std::string>{"LIST #x\r\n"});
}

TEST_F(ChannelBrowser, TheHourglassLastsUntilTheEndOrDisconnect)
{
    IRCForm->ListGroupButtonClick();
    // A second request while the first is still open. It must not leave a second cursor level
    // behind, because the one disconnect below has to bring back the normal cursor.
    IRCForm->ListGroupButtonClick();
    EXPECT_TRUE(Hourglass());
    IRCForm->Disconnect1Click();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    IRCForm->ListGroupButtonClick();
    Receive(":s 323 me :End of LIST");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// --- names of the listed channels ---

std::vector<std::string> TreeOf(const TOutline* tree)
{
    // Entries are numbered from 1 through both levels, and a channel's users come directly after
    // it, so counting up gives the order on the screen.
    std::vector<std::string> entries;
    for (int n = 1; n <= tree->ItemCount(); ++n)
        entries.push_back((tree->ItemLevel(n) == 2 ? "- " : "") + std::string(tree->ItemText(n).view()));
    return entries;
}

TEST_F(ChannelBrowser, AfterTheListTheNamesOfItsChannelsAreAskedOneALine)
{
    IRCForm->AllRB->setChecked(true);
    IRCForm->ckWNames->setChecked(true);
    // The minimum also holds for each names line. The lines for #b and #c below carry two names,
    // which a minimum of 3 would leave out.
    IRCForm->SpinEdit1->setValue(2);
    IRCForm->ListGroupButtonClick();

    ReceiveListing();

    EXPECT_EQ(Sent(), (std::vector<std::string>{"LIST\r\n", "NAMES #a\r\n", "NAMES #b\r\n", "NAMES #c\r\n"}))
        << "a server without TARGMAX for NAMES may answer only the first of a comma list";
    EXPECT_TRUE(boxes.boxes.empty());

    // Three NAMES requests went out, so three 366 replies are due. The first two leave the listing
    // open and show no box; the one for #c closes it.
    for (const char* line : {":s 353 me = #a :@op bob carl", ":s 366 me #a :End of /NAMES list.",
                             ":s 353 me = #b :x y", ":s 366 me #b :End of /NAMES list."}) {
        Receive(line);
        EXPECT_TRUE(ListingChannels) << line;
        EXPECT_TRUE(boxes.boxes.empty()) << line;
    }
    Receive(":s 353 me = #c :dave erin");
    Receive(":s 366 me #c :End of /NAMES list.");

    EXPECT_FALSE(ListingChannels);
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtInformation), std::vector<QString>{"Finish to get the channel list"});
    EXPECT_FALSE(Hourglass());
    // The number in brackets is the count from the 322 reply, not the number of names received: #b
    // keeps its 5 with two users under it.
    EXPECT_EQ(TreeOf(IRCForm->Outline1),
              (std::vector<std::string>{"#a (3) :  first ", "- @op", "- bob", "- carl", "#b (5) :   ", "- x", "- y",
                                        "#c (4) :  third ", "- dave", "- erin"}));
}

TEST_F(ChannelBrowser, TheServersTargetLimitPutsSeveralChannelsOnALine)
{
    // A limit of 2 for NAMES puts the three channels on two lines, two and then one.
    Receive(":s 005 me TARGMAX=NAMES:2,LIST:1 :are supported by this server");
    IRCForm->AllRB->setChecked(true);
    IRCForm->ckWNames->setChecked(true);
    IRCForm->SpinEdit1->setValue(2);
    IRCForm->ListGroupButtonClick();
    ReceiveListing();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"LIST\r\n", "NAMES #a,#b\r\n", "NAMES #c\r\n"}));

    // A NAMES entry without a number means no limit, so the three channels share one line.
    Receive(":s 005 me TARGMAX=NAMES: :are supported by this server");
    // Sent keeps the lines of the first request, so the second one is compared from this position
    // on. It starts while the names of the first are still unanswered.
    const size_t before = Sent().size();
    IRCForm->ListGroupButtonClick();
    ReceiveListing();
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(std::vector<std::string>(sent.begin() + long(before), sent.end()),
              (std::vector<std::string>{"LIST\r\n", "NAMES #a,#b,#c\r\n"}));
}

// Without a 322 there is no channel to ask names for, so no 366 would ever come. The 323 itself
// has to end the listing.
TEST_F(ChannelBrowser, AnEmptyListEndsAtOnceWithNames)
{
    IRCForm->AllRB->setChecked(true);
    IRCForm->ckWNames->setChecked(true);
    IRCForm->ListGroupButtonClick();
    Receive(":s 321 me Channel :Users Name");
    Receive(":s 323 me :End of channel list.");
    EXPECT_EQ(Sent(), std::vector<std::string>{"LIST\r\n"});
    EXPECT_FALSE(ListingChannels);
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtInformation), std::vector<QString>{"Finish to get the channel list"});
}

TEST_F(ChannelBrowser, SelectedChannelsAreAskedOneByOneAndEndTogether)
{
    IRCForm->SelectRB->setChecked(true);
    IRCForm->SelChanList->setEditText("#a,#b");
    IRCForm->ckWNames->setChecked(false);
    IRCForm->SpinEdit1->setValue(1);
    // The server named no limit for LIST, so the filter is split at its comma into one request a
    // channel. Each brings its own 323, and the box waits for the second.
    IRCForm->ListGroupButtonClick();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"LIST #a\r\n", "LIST #b\r\n"}));

    Receive(":s 322 me #a 3 :");
    Receive(":s 323 me :End of channel list.");
    EXPECT_TRUE(boxes.boxes.empty()) << "the second channel's answer is still to come";
    Receive(":s 322 me #b 2 :");
    Receive(":s 323 me :End of channel list.");
    EXPECT_EQ(boxes.messages(TMsgDlgType::mtInformation), std::vector<QString>{"Finish to get the channel/topic list"});
    EXPECT_EQ(TreeOf(IRCForm->Outline1), (std::vector<std::string>{"#a (3) :   ", "#b (2) :   "}));
}

TEST_F(ChannelBrowser, SelectedChannelsWithNamesGetTheirNamesAfterTheLastEnd)
{
    // LIST without a number takes both channels on one line, so a single 323 ends the list. Two
    // channels are within the 5 allowed for NAMES.
    Receive(":s 005 me TARGMAX=LIST:,NAMES:5 :are supported by this server");
    IRCForm->SelectRB->setChecked(true);
    IRCForm->SelChanList->setEditText("#a,#b");
    IRCForm->ckWNames->setChecked(true);
    IRCForm->SpinEdit1->setValue(1);
    IRCForm->ListGroupButtonClick();
    Receive(":s 322 me #a 1 :");
    Receive(":s 322 me #b 1 :");
    Receive(":s 323 me :End of channel list.");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"LIST #a,#b\r\n", "NAMES #a,#b\r\n"}));
    // The filter is stored as typed, as one entry and not one a channel.
    EXPECT_EQ(FilterList(), std::vector<std::string>{"#a,#b"});
}

// --- double clicks on the tree ---

struct DoubleClickCase {
    const char* name;
    // Number in the tree the test builds: 1 is #a, 2 to 7 are its users, 8 is #noblank.
    int entry; // 0: nothing selected
    std::string filter;
    std::vector<std::string> sent;
};

void PrintTo(const DoubleClickCase& c, std::ostream* out) { *out << c.name; }

class TreeDoubleClickTest : public ChannelBrowser, public testing::WithParamInterface<DoubleClickCase> {};

TEST_P(TreeDoubleClickTest, PicksAChannelOrLooksAUserUp)
{
    TOutline* tree = IRCForm->Outline1;
    tree->AddFirstLevel("#a (5) :  t ");
    for (const char* nick : {"@op", "+vo", "bob", "%half", "~q", "@+both"})
        tree->AddChild(1, nick);
    // The channel name is what stands before the first blank. This entry has none, so a double
    // click leaves the filter at #old.
    tree->AddFirstLevel("#noblank");
    IRCForm->SelChanList->setEditText("#old");
    tree->SetSelectedItem(GetParam().entry);

    IRCForm->Outline1DblClick();
    IRCForm->Outline1DblClick(); // a second one changes nothing more

    EXPECT_EQ(IRCForm->SelChanList->currentText().toStdString(), GetParam().filter);
    // The case lists the lines of one double click. A user is asked about again at the second, so
    // the expected lines are doubled; a channel entry sends nothing either time.
    std::vector<std::string> twice = GetParam().sent;
    twice.insert(twice.end(), GetParam().sent.begin(), GetParam().sent.end());
    EXPECT_EQ(Sent(), twice);
}

INSTANTIATE_TEST_SUITE_P(
    DoubleClicks, TreeDoubleClickTest,
    testing::Values(DoubleClickCase{"ChannelEntry", 1, "#a", {}},
                    DoubleClickCase{"EntryWithoutBlank", 8, "#old", {}},
                    DoubleClickCase{"Operator", 2, "#old", {"WHOIS op\r\n"}},
                    DoubleClickCase{"Voice", 3, "#old", {"WHOIS vo\r\n"}},
                    DoubleClickCase{"PlainNick", 4, "#old", {"WHOIS bob\r\n"}},
                    DoubleClickCase{"HalfOperator", 5, "#old", {"WHOIS half\r\n"}},
                    DoubleClickCase{"Owner", 6, "#old", {"WHOIS q\r\n"}},
                    DoubleClickCase{"OnlyOneMarkRemoved", 7, "#old", {"WHOIS +both\r\n"}},
                    DoubleClickCase{"NothingSelected", 0, "#old", {}}),
    CaseName);

TEST_F(ChannelBrowser, TheMouseDoubleClickOnAUserAsksWhoItIs)
{
    TOutline* tree = IRCForm->Outline1;
    tree->AddFirstLevel("#a (5) :  t ");
    tree->AddChild(1, "@op");
    tree->ShowPending();
    IRCForm->show();
    // A row under a collapsed parent has no visible rectangle, and the check below would stop the
    // test.
    tree->expandAll();
    const QRect row = tree->visualRect(tree->model()->index(0, 0, tree->model()->index(0, 0)));
    ASSERT_TRUE(row.isValid());

    // Qt's item views report a double click only on the item that was pressed before, so a single
    // click comes first. The one WHOIS expected shows that this click alone asks nothing.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, row.center());

    EXPECT_EQ(Sent(), std::vector<std::string>{"WHOIS op\r\n"});
}

} // namespace
