/*
 * Checks the program before the user has done anything: nine forms are registered with the
 * application in a fixed order, all hidden, and the first activation sets the nick and opens the
 * connect dialog while the connection state stays untouched. The order matters because the forms
 * are compared by position.
 */
#include "FormFixture.h"

#include "dialogs/Chanmode.h"
#include "dialogs/Debug.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "dialogs/Server.h"
#include "dialogs/Usermode.h"
#include "dialogs/Whois.h"
#include "platform/Application.h"

namespace {

struct FormRow {
    QWidget* form;
    const char* className;
    const char* caption;
};

} // namespace

using StartupTest = FormsTest;

TEST_F(StartupTest, NineFormsInTheirOrderWithTheMainWindowFirst)
{
    // Filled inside the test, since the pointers have to be read while the forms exist.
    const std::vector<FormRow> expected = {
        {IRCForm, "TIRCForm", "Chatova 1.0"},
        {ConnectDlg, "TConnectDlg", "Connect IRC Server"},
        {WhoisBox, "TWhoisBox", "Who Is"},
        {ServerBox, "TServerBox", "Information"},
        {UserModeBox, "TUserModeBox", "User Mode"},
        {ChannelModeBox, "TChannelModeBox", "Channel Mode"},
        {DebugBox, "TDebugBox", "Debug"},
        {CommonDlg, "TCommonDlg", "Status"},
        {SetupDlg, "TSetupDlg", "Preference"},
    };
    const QList<QWidget*> forms = TApplication::Instance()->Forms();
    // The loop indexes forms by the table's length, so a shorter list has to stop the test here.
    ASSERT_EQ(forms.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].className);
        ASSERT_NE(expected[i].form, nullptr);
        EXPECT_EQ(forms[qsizetype(i)], expected[i].form);
        // The meta-object names the exact class only if it declares Q_OBJECT; without it the name
        // of a base class would appear.
        EXPECT_STREQ(forms[qsizetype(i)]->metaObject()->className(), expected[i].className);
        EXPECT_EQ(forms[qsizetype(i)]->windowTitle(), QString::fromUtf8(expected[i].caption));
        EXPECT_FALSE(forms[qsizetype(i)]->isVisible()) << "every form starts hidden until shown";
    }
    EXPECT_EQ(TApplication::Instance()->MainForm(), IRCForm);
}

TEST_F(StartupTest, FirstActivationLeavesTheConnectionStateAtRest)
{
    IRCForm->show();
    IRCForm->FormActivate(IRCForm);
    EXPECT_EQ(CurrentNick, "NickName1");
    EXPECT_EQ(LoginStep, 0);
    EXPECT_FALSE(LoggedIn);
    EXPECT_EQ(ServerSocket, nullptr);
    EXPECT_TRUE(ReceiveRemainder.isEmpty());
    EXPECT_FALSE(ListingChannels);
    EXPECT_EQ(SecondNickTried, 0);
    EXPECT_TRUE(FormInitialised);
    EXPECT_TRUE(ConnectDlg->isVisible()) << "the first activation opens the connect dialog";
}
