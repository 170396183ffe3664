// The passwords of the account settings and the desktop's secret store:
// a private session bus with GNOME Keyring's Secret Service, where the
// Account page keeps the passwords and the connect reads them back; and
// no bus at all, where the connect asks for them and writes one into the
// settings file only when the user says so.
#include "AppSession.h"
#include "ScriptedServer.h"
#include "ServerProcess.h"
#include "TestKeyring.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "tests/support/NoSessionBus.h"
#include "tests/support/Wait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVirtualObject>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace e2e;

namespace {

// Non-ASCII and a colon; the server's password longer than a settings
// value's 255 bytes.
const QString accountPassword = QStringLiteral("p\u00e4ss:w\u00f6rd");
const QString serverPassword = QString(300, QLatin1Char('s'));

// The server's part of a PLAIN login: it offers sasl, grants it and asks
// for the credentials; the message the program sends, decoded.
QByteArray plainLogin(ScriptedServer& server)
{
    if (!server.WaitForReceived("CAP LS 302"))
        return {};
    server.Send(":s CAP * LS :sasl=PLAIN\r\n");
    if (!server.WaitForReceived("CAP REQ :sasl"))
        return {};
    server.Send(":s CAP * ACK :sasl\r\n");
    const std::optional<qsizetype> asked = server.WaitForReceived("AUTHENTICATE PLAIN\r\n");
    if (!asked)
        return {};
    server.Send("AUTHENTICATE +\r\n");
    const std::optional<qsizetype> end = server.WaitForReceived("\r\n", *asked);
    if (!end)
        return {};
    const QByteArray line = server.Received().mid(*asked, *end - *asked - 2);
    return line.startsWith("AUTHENTICATE ") ? QByteArray::fromBase64(line.mid(13)) : QByteArray();
}

QByteArray plainMessage(const QString& password)
{
    return QByteArray("ann\0ann\0", 8) + password.toUtf8();
}

// Typed key by key, also the characters no key of QTest's names.
void type(QLineEdit* field, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool trafficHas(const AppSession& app, const QString& part)
{
    for (const TrafficLine& line : app.TrafficLog())
        if (line.text.contains(part))
            return true;
    return false;
}

class SecretStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        app.SetNickNames(QStringLiteral("ann"), QStringLiteral("ann_"));
        IRCForm->FormActivate();
        ConnectDlg->hide();
        ASSERT_TRUE(server.Listening());
    }

    // The Account page as the user fills it: PLAIN, the name, both passwords.
    void saveAccountPage()
    {
        IRCForm->Preference1Click();
        SetupDlg->TabbedNotebook1->setCurrentWidget(SetupDlg->AccountPage);
        SetupDlg->tMechanism->setCurrentIndex(1);
        SetupDlg->tMechanismClick();
        type(SetupDlg->tAccountName, QStringLiteral("ann"));
        type(SetupDlg->tPassword, accountPassword);
        type(SetupDlg->tServerPassword, serverPassword);
        QTest::mouseClick(SetupDlg->AccountOKBtn, Qt::LeftButton);
        EXPECT_FALSE(SetupDlg->isVisible());
        EXPECT_TRUE(WaitUntil([] { return !SetupDlg->SavingSecrets(); }, 5000));
    }

    AppSession app;
    ScriptedServer server;
};

TEST_F(SecretStoreTest, PasswordsSavedOnTheAccountPageAreInTheStoreAndLogIn)
{
    TestKeyring keyring;
    ASSERT_TRUE(keyring.Start()) << keyring.Error().toStdString();
    saveAccountPage();
    EXPECT_TRUE(app.boxes.boxes.empty());
    EXPECT_EQ(keyring.Lookup(QStringLiteral("Account/Password")), accountPassword.toUtf8());
    EXPECT_EQ(keyring.Lookup(QStringLiteral("Account/ServerPassword")), serverPassword.toUtf8());
    const QByteArray file = app.settingsBytes();
    EXPECT_FALSE(file.contains(accountPassword.toUtf8())) << file.toStdString();
    EXPECT_FALSE(file.contains(serverPassword.left(20).toUtf8())) << file.toStdString();
    EXPECT_TRUE(file.contains("\nName=ann\n")) << file.toStdString();
    EXPECT_TRUE(file.contains("\nPasswordKept=keyring\n")) << file.toStdString();
    EXPECT_TRUE(file.contains("\nServerPasswordKept=keyring\n")) << file.toStdString();

    // The page, shown again, says where they are and shows neither.
    IRCForm->FormActivate();
    EXPECT_TRUE(SetupDlg->tPassword->text().isEmpty());
    EXPECT_EQ(SetupDlg->tPassword->placeholderText(), QStringLiteral("kept in the desktop's secret store"));
    EXPECT_EQ(SetupDlg->tServerPassword->placeholderText(), QStringLiteral("kept in the desktop's secret store"));

    app.Connect(server.Port());
    ASSERT_TRUE(server.Accept());
    EXPECT_EQ(plainLogin(server), plainMessage(accountPassword));
    EXPECT_TRUE(server.Received().startsWith("PASS :" + serverPassword.toUtf8() + "\r\nCAP LS 302\r\n"))
        << server.Received().left(400).toStdString();
    EXPECT_TRUE(app.boxes.boxes.empty()) << "nothing asked: the store gave both";
    EXPECT_FALSE(trafficHas(app, accountPassword));
    EXPECT_FALSE(trafficHas(app, serverPassword.left(20)));
}

TEST_F(SecretStoreTest, WithoutASecretServiceTheConnectAsksAndKeepsThePasswordInAPrivateFileOnlyIfTold)
{
    NoSessionBus noBus;
    saveAccountPage();
    // The page could keep neither: it says so, and the file holds only the marks.
    const std::vector<QString> warnings = app.boxes.messages(TMsgDlgType::mtWarning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings.front().startsWith(QStringLiteral("The password cannot be kept in the desktop's secret store")))
        << warnings.front().toStdString();
    EXPECT_FALSE(app.settingsBytes().contains(accountPassword.toUtf8()));
    app.boxes.boxes.clear();

    // The account's password is kept in the file, the server's is not.
    app.boxes.answers = {{true, accountPassword}, {true, {}}, {true, serverPassword}, {false, {}}};
    app.Connect(server.Port());
    ASSERT_TRUE(server.Accept());
    ASSERT_EQ(app.boxes.boxes.size(), 4u);
    const ScriptedResponder::Box& asked = app.boxes.boxes[0];
    EXPECT_TRUE(asked.input && asked.masked);
    EXPECT_EQ(asked.caption, QStringLiteral("Password"));
    EXPECT_TRUE(asked.text.startsWith(QStringLiteral("No secret store is available"))) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.endsWith(QStringLiteral("Password of the account ann:"))) << asked.text.toStdString();
    EXPECT_TRUE(app.boxes.boxes[1].text.contains(QStringLiteral("Keep it in the settings file?")));
    EXPECT_TRUE(app.boxes.boxes[2].text.endsWith(QStringLiteral("Password of the server (PASS):")));

    EXPECT_EQ(plainLogin(server), plainMessage(accountPassword));
    EXPECT_TRUE(server.Received().startsWith("PASS :" + serverPassword.toUtf8() + "\r\n"));
    EXPECT_FALSE(trafficHas(app, accountPassword));

    const QByteArray file = app.settingsBytes();
    EXPECT_TRUE(file.contains("\n; kept here in the clear because no secret store was available; this file is "
                              "readable by its owner only\nPassword=" + accountPassword.toUtf8() + "\n"))
        << file.toStdString();
    EXPECT_FALSE(file.contains(serverPassword.left(20).toUtf8()));
    EXPECT_FALSE(file.contains("\nPasswordKept=")) << "the account's mark is gone";
    EXPECT_EQ(QFileInfo(app.settingsPath()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

    // The next connect takes the kept one and asks for the server's again.
    IRCForm->Disconnect1Click();
    app.boxes.boxes.clear();
    app.boxes.answers = {{true, serverPassword}, {false, {}}};
    ScriptedServer next;
    app.Connect(next.Port());
    ASSERT_TRUE(next.Accept());
    EXPECT_EQ(plainLogin(next), plainMessage(accountPassword));
    ASSERT_EQ(app.boxes.boxes.size(), 2u);
    EXPECT_TRUE(app.boxes.boxes[0].text.endsWith(QStringLiteral("Password of the server (PASS):")));
}

TEST_F(SecretStoreTest, CancellingThePasswordBoxConnectsNowhere)
{
    NoSessionBus noBus;
    app.writeSettings(app.settingsBytes() + "\n[Account]\nName=ann\nPasswordKept=keyring\n");
    const QByteArray before = app.settingsBytes();
    app.boxes.answers = {{false, {}}};
    app.Connect(server.Port());
    ASSERT_TRUE(WaitUntil([&] { return !app.boxes.boxes.empty(); }));
    EXPECT_TRUE(WaitUntil([] { return IRCForm->Connect1->isEnabled(); }));
    EXPECT_FALSE(CommonDlg->isVisible());
    EXPECT_FALSE(server.Accept(300)) << "no connection was opened";
    EXPECT_EQ(app.settingsBytes(), before);
    EXPECT_EQ(app.boxes.boxes.size(), 1u);
}

// A Secret Service that takes every call and never answers, as a store
// that hangs does, on a bus of its own.
class SilentSecretService : public QDBusVirtualObject {
public:
    ~SilentSecretService() override
    {
        QDBusConnection::disconnectFromBus(Connection);
        bus.Kill();
        if (previousAddress.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", previousAddress);
    }

    bool Start()
    {
        if (!bus.Start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")},
                       {}, 3000) ||
            !WaitUntil([this] { return bus.Log().contains('\n') || !bus.Running(); }, 3000) || !bus.Running())
            return false;
        const QByteArray address = bus.Log().split('\n').first().trimmed();
        QDBusConnection service = QDBusConnection::connectToBus(QString::fromLocal8Bit(address), Connection);
        if (!service.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath) ||
            !service.registerService(QStringLiteral("org.freedesktop.secrets")))
            return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        return true;
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override
    {
        ++calls;
        return true; // taken, and no reply ever
    }

    int calls = 0;

private:
    static inline const QString Connection = QStringLiteral("chatova-test-silent-secrets");
    ServerProcess bus;
    QByteArray previousAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
};

// A store that does not answer holds up neither the window nor the
// connect: the status box says what is awaited, and after the time-out
// the user is asked.
TEST_F(SecretStoreTest, AStoreThatDoesNotAnswerIsGivenUpAfterTheTimeOut)
{
    SilentSecretService store;
    ASSERT_TRUE(store.Start());
    app.writeSettings(app.settingsBytes() + "\n[Account]\nName=ann\nPasswordKept=keyring\n");
    ConnectionTimes.SecretAnswer = 300;
    app.boxes.answers = {{true, accountPassword}, {false, {}}};
    app.Connect(server.Port());
    ASSERT_TRUE(WaitUntil([&] { return store.calls > 0; })) << "the store was asked";
    EXPECT_TRUE(CommonDlg->isVisible());
    EXPECT_EQ(CommonDlg->Label1->text(), QStringLiteral("Reading the passwords ............."));
    EXPECT_TRUE(app.boxes.boxes.empty());

    ASSERT_TRUE(server.Accept());
    ASSERT_GE(app.boxes.boxes.size(), 1u);
    EXPECT_TRUE(app.boxes.boxes[0].text.startsWith(
        QStringLiteral("The desktop's secret store did not answer within 0.3 s.")))
        << app.boxes.boxes[0].text.toStdString();
    EXPECT_EQ(plainLogin(server), plainMessage(accountPassword));
    EXPECT_FALSE(app.settingsBytes().contains(accountPassword.toUtf8())) << "the user did not ask to keep it";
}

} // namespace
