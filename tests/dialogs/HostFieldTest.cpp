// The connect dialog's host field through the dialog: the host and port OK
// connects to, and a field that names no server starting nothing.
#include "tests/e2e/AppSession.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "irc/ServerHost.h"
#include "net/Sockets.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// Through the dialog: the host and port that OK hands to the socket, and
// whether over TLS. Nothing listens there; only the attempt is looked at.
TEST(HostField, OkConnectsToTheHostAndPortTheFieldsName)
{
    e2e::AppSession app;
    struct Case {
        const char* host;
        const char* portField;
        const char* socketHost;
        uint16_t port;
        bool secure;
    };
    const Case cases[] = {
        {"[::1]", "6667", "::1", 6667, false},
        {"[::1]", "+7000", "::1", 7000, true},
        {"[::1]:6697", "6667", "::1", 6697, true},
        {"[::1]:+7000", "6667", "::1", 7000, true},
        {"[::1]:7000", "+6697", "::1", 7000, false},
        {"::1", "6697", "::1", 6697, true},
        {"localhost:+7000", "6667", "localhost", 7000, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.host) + " with " + test.portField);
        IRCForm->Connect1->trigger();
        ConnectDlg->HostNameEdit->setEditText(QString::fromLatin1(test.host));
        ConnectDlg->PortEdit->setText(QString::fromLatin1(test.portField));
        QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);
        ASSERT_NE(IRCForm->ClientSocket1->Socket(), nullptr);
        EXPECT_EQ(IRCForm->ClientSocket1->Host().toQString(), QString::fromLatin1(test.socketHost));
        EXPECT_EQ(IRCForm->ClientSocket1->Port(), test.port);
        EXPECT_EQ(IRCForm->ClientSocket1->Socket()->Secure(), test.secure);
        EXPECT_EQ(ConnectDlg->HostNameEdit->currentText(), QString::fromLatin1(test.host)) << "kept as typed";
        IRCForm->Disconnect1Click();
        app.boxes.boxes.clear();
    }
}

TEST(HostField, AFieldThatNamesNoServerStartsNothing)
{
    e2e::AppSession app;
    for (const char* host : {"[::1", "[zz::1]:6667", "2001:db8::1:6697"}) {
        SCOPED_TRACE(host);
        app.boxes.boxes.clear();
        IRCForm->Connect1->trigger();
        ConnectDlg->HostNameEdit->setEditText(QString::fromLatin1(host));
        QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);
        QString error;
        SplitServerHost(QString::fromLatin1(host), error);
        EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{error});
        EXPECT_EQ(IRCForm->ClientSocket1->Socket(), nullptr) << "no attempt starts";
        EXPECT_FALSE(CommonDlg->isVisible());
        EXPECT_TRUE(IRCForm->Connect1->isEnabled());
        EXPECT_FALSE(IRCForm->Disconnect1->isEnabled());
    }
}

} // namespace
