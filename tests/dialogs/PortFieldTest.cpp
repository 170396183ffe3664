// The connect dialog's port field through the dialog: OK opens the kind of
// socket the field asks for (the field's rule itself: tests/irc/ServerPortTest.cpp).
#include "tests/e2e/AppSession.h"

#include "app/Irc.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "net/Sockets.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTest>

namespace {

// Through the dialog: the socket object that OK opens is a TLS one exactly
// when the field asks for it, and a malformed field starts nothing.
TEST(PortField, OkOpensTheKindOfSocketTheFieldAsksFor)
{
    e2e::AppSession app;
    QTcpServer listener; // takes the connects, so that no error box follows
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const QString port = QString::number(listener.serverPort());
    struct Case {
        QString text;
        bool secure;
    };
    for (const Case& test : {Case{"+" + port, true}, Case{port, false}}) {
        SCOPED_TRACE(test.text.toStdString());
        IRCForm->Connect1->trigger();
        ConnectDlg->HostNameEdit->setEditText(QStringLiteral("127.0.0.1"));
        ConnectDlg->PortEdit->setText(test.text);
        QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);
        ASSERT_NE(IRCForm->ClientSocket1->Socket(), nullptr);
        EXPECT_EQ(IRCForm->ClientSocket1->Socket()->Secure(), test.secure);
        EXPECT_EQ(IRCForm->ClientSocket1->Port(), listener.serverPort());
        EXPECT_TRUE(CommonDlg->isVisible());
        IRCForm->ClientSocket1->Close();
    }

    TSocket* previous = IRCForm->ClientSocket1->Socket();
    CommonDlg->hide();
    IRCForm->Connect1->trigger();
    ConnectDlg->PortEdit->setText(QStringLiteral("++1"));
    QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);
    EXPECT_EQ(app.boxes.messages(TMsgDlgType::mtError), std::vector<QString>{QStringLiteral("'++1' is not a valid integer value")});
    EXPECT_EQ(IRCForm->ClientSocket1->Socket(), previous) << "an attempt started";
    EXPECT_FALSE(CommonDlg->isVisible());
}

} // namespace
