// Markup in what a server sends is shown as typed, in the real boxes and
// in the nick panel: a server (or a user whose text it echoes) cannot make
// the program show a picture or a styled warning of its choosing.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/ScriptedServer.h"
#include "tests/support/Wait.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Ircconn.h"
#include "platform/ModalBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

using namespace e2e;

namespace {

const QString Markup = QStringLiteral("<b>bold</b><img src=x>");

// One real message box as it was shown.
struct ShownBox {
    QString text;
    Qt::TextFormat format;
};

// Reads every real message box that opens and closes it, as a user who
// presses OK.
class BoxReader {
public:
    BoxReader()
    {
        SetModalResponder(nullptr);
        QObject::connect(&poll, &QTimer::timeout, [this] { readOpenBox(); });
        poll.start(5);
    }

    std::vector<ShownBox> shown;

private:
    void readOpenBox()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible())
                continue;
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            shown.push_back({label->text(), label->textFormat()});
            box->accept();
        }
    }

    QTimer poll;
};

TEST(ServerMarkup, BoxesAndTheNickPanelShowItAsTyped)
{
    ScriptedServer server;
    ASSERT_TRUE(server.Listening());
    AppSession app;
    BoxReader reader; // after the session, whose responder it replaces
    app.Connect(server.Port());
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(server.WaitForReceived("USER ").has_value());
    server.Send(":irc.x 001 NickName1 :Welcome\r\n");
    ASSERT_TRUE(WaitUntil([] { return LoggedIn; }));

    server.Send(":irc.x 401 NickName1 " + Markup.toUtf8() + " :No such nick\r\n"
                ":irc.x 391 NickName1 irc.x 0 0 :" + Markup.toUtf8() + "\r\n"
                ":NickName1!u@h NICK :" + Markup.toUtf8() + "\r\n");
    ASSERT_TRUE(WaitUntil([] { return IRCForm->PNickName->text() == Markup; }));
    EXPECT_EQ(IRCForm->PNickName->textFormat(), Qt::PlainText);
    server.Send("ERROR :" + Markup.toUtf8() + "\r\n");
    ASSERT_TRUE(WaitUntil([] { return ConnectDlg->isVisible(); }));

    ASSERT_EQ(reader.shown.size(), 3u);
    EXPECT_EQ(reader.shown[0].text, "NickName1 " + Markup + " No such nick  ");
    EXPECT_EQ(reader.shown[1].text, "[irc.x] " + Markup);
    EXPECT_EQ(reader.shown[2].text, Markup);
    for (const ShownBox& box : reader.shown)
        EXPECT_EQ(box.format, Qt::PlainText) << box.text.toStdString();
}

} // namespace
