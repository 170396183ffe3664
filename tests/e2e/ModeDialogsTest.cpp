// The mode dialogs against ngircd and InspIRCd: they open ticked as the
// channel or the user is, a letter the server lacks is disabled, and OK
// sends exactly one MODE line with what the user changed, which the server
// then shows to another client.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/PeerClient.h"
#include "tests/e2e/BothServers.h"

#include "app/Irc.h"
#include "dialogs/Chanmode.h"
#include "dialogs/Debug.h"
#include "dialogs/Usermode.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <set>

using namespace e2e;

namespace {

// The lines the program sent from traffic line `from` on.
QStringList sentSince(const AppSession& app, int from)
{
    QStringList lines;
    const std::vector<TrafficLine> log = app.TrafficLog();
    for (size_t i = size_t(from); i < log.size(); ++i)
        if (log[i].color == clRed)
            lines << log[i].text;
    return lines;
}

std::string letters(QWidget* dialog, bool (QCheckBox::*state)() const)
{
    std::string found;
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        if ((box->*state)())
            found += box->objectName().toStdString()[0];
    return found;
}

void click(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The channel's mode letters as another client asks for them.
std::set<char> modesSeenBy(PeerClient& peer, const QByteArray& channel)
{
    peer.Send("MODE " + channel);
    const auto reply = peer.WaitForLine(" 324 " + peer.Nick() + " " + channel + " ");
    if (!reply)
        return {};
    std::set<char> modes;
    for (char letter : reply->split(' ').value(4))
        if (letter != ':' && letter != '+')
            modes.insert(letter);
    return modes;
}

template <typename Server>
class ModeDialogsOnServers : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        app.SetNickNames("ann", "ann2");
        ASSERT_TRUE(app.ConnectAndLogIn(server.Port()));
    }

    // Opens a dialog and waits for the server's answer to its question.
    bool open(QAction* entry, QDialog* dialog)
    {
        entry->trigger();
        return WaitUntil([&] { return dialog->findChild<QWidget*>("Panel1")->isEnabled(); });
    }
    // OK, and the lines it sent.
    QStringList pressOk(QDialog* dialog)
    {
        const int from = int(app.TrafficLog().size());
        QTest::mouseClick(dialog->findChild<QWidget*>("OKButton"), Qt::LeftButton);
        return sentSince(app, from);
    }

    Server server;
    AppSession app;
};

TYPED_TEST_SUITE(ModeDialogsOnServers, BothServers);

TYPED_TEST(ModeDialogsOnServers, ChannelDialogChangesOnlyWhatTheUserChanged)
{
    ASSERT_TRUE(this->app.JoinWithButton("#c"));
    DebugBox->Edit1->setText("MODE #c +ntk key");
    QTest::keyClick(DebugBox->Edit1, Qt::Key_Return);
    ASSERT_TRUE(this->app.WaitForTraffic(" MODE #c +", clBlue).has_value());
    PeerClient bob("bob");
    ASSERT_TRUE(bob.Connect(this->server.Port()));
    ASSERT_EQ(modesSeenBy(bob, "#c"), (std::set<char>{'n', 't', 'k'}));

    ASSERT_TRUE(this->open(IRCForm->Channel1, ChannelModeBox));
    EXPECT_EQ(letters(ChannelModeBox, &QCheckBox::isChecked), "tnk");
    EXPECT_EQ(ChannelModeBox->kEdit->text(), "key");
    // ngircd has no private channels.
    const bool ngircd = std::is_same_v<TypeParam, TestIrcServer>;
    EXPECT_EQ(letters(ChannelModeBox, &QCheckBox::isEnabled), ngircd ? "sitnmlk" : "psitnmlk");

    click(ChannelModeBox->mCB);
    EXPECT_EQ(this->pressOk(ChannelModeBox), QStringList{"MODE #c +m\r\n"});
    EXPECT_FALSE(ChannelModeBox->isVisible());
    EXPECT_EQ(modesSeenBy(bob, "#c"), (std::set<char>{'n', 't', 'k', 'm'}));

    ASSERT_TRUE(this->open(IRCForm->Channel1, ChannelModeBox));
    EXPECT_EQ(letters(ChannelModeBox, &QCheckBox::isChecked), "tnmk");
    click(ChannelModeBox->tCB);
    EXPECT_EQ(this->pressOk(ChannelModeBox), QStringList{"MODE #c -t\r\n"});
    EXPECT_EQ(modesSeenBy(bob, "#c"), (std::set<char>{'n', 'k', 'm'}));

    EXPECT_TRUE(this->app.boxes.boxes.empty()) << "no error from the server";
}

TYPED_TEST(ModeDialogsOnServers, UserDialogMakesTheUserInvisibleAndShowsIt)
{
    ASSERT_TRUE(this->open(IRCForm->User1, UserModeBox));
    EXPECT_EQ(letters(UserModeBox, &QCheckBox::isChecked), "");
    EXPECT_EQ(letters(UserModeBox, &QCheckBox::isEnabled), "isw");

    click(UserModeBox->iCB);
    EXPECT_EQ(this->pressOk(UserModeBox), QStringList{"MODE ann +i\r\n"});
    ASSERT_TRUE(this->app.WaitForTraffic(" MODE ann :+i", clBlue).has_value());

    ASSERT_TRUE(this->open(IRCForm->User1, UserModeBox));
    EXPECT_EQ(letters(UserModeBox, &QCheckBox::isChecked), "i");
    EXPECT_TRUE(this->app.boxes.boxes.empty());
}

} // namespace
