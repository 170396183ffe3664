// Writes a picture of each of the program's forms into a folder: the main
// window on both of its pages, each of its menus, and every dialog. Run it
// through tools/screenshots, which gives it a display and a fresh settings
// folder.
#include "app/ConnectionState.h"
#include "app/Forms.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "dialogs/Chanmode.h"
#include "dialogs/Debug.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "dialogs/Server.h"
#include "dialogs/Usermode.h"
#include "dialogs/Whois.h"
#include "irc/CertificateTrust.h"
#include "irc/ChatInput.h"
#include "irc/SecureMark.h"
#include "platform/Application.h"
#include "platform/ModalBox.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Lets pending events (showing, painting, the clock's first tick) run.
void settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A window is taken from the screen with the frame the window manager drew
// around it; a menu, which has no frame, as it paints itself.
bool save(QWidget* form, const QDir& folder, const QString& name)
{
    const QString file = folder.filePath(name + QStringLiteral(".png"));
    const QRect frame = form->frameGeometry();
    const QPixmap picture = form->isWindow() && !qobject_cast<QMenu*>(form) && form->screen()
                                ? form->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                                : form->grab();
    if (picture.save(file))
        return true;
    std::fprintf(stderr, "chatova_screenshots: cannot write %s\n", qPrintable(file));
    return false;
}

// A short talk in #chat, as the program meets it: the server's lines read
// as if from the socket, and a line of the user's with its echo (there is
// no connection, so it is sent as the message field sends it once there is).
void playTalk()
{
    const char* const welcome[] = {
        ":irc.chatova.local 001 NickName1 :Welcome to the Internet Relay Network NickName1",
        ":irc.chatova.local 002 NickName1 :Your host is irc.chatova.local",
    };
    ConnectDlg->HostNameEdit->setEditText(QStringLiteral("irc.chatova.local"));
    for (const char* line : welcome)
        IRCForm->ReceiveChunk(ShortString(line) + "\r\n");
    IRCForm->Topic->setEditText(QStringLiteral("#chat"));
    IRCForm->JoinButtonClick();
    const char* const received[] = {
        ":NickName1!~me@127.0.0.1 JOIN :#chat",
        ":irc.chatova.local 332 NickName1 #chat :Say hello: Chatty answers",
        ":irc.chatova.local 353 NickName1 = #chat :NickName1 Chatty @Ann Bob",
        ":irc.chatova.local 366 NickName1 #chat :End of NAMES list",
        ":Chatty!~chatty@127.0.0.1 PRIVMSG #chat :Hello NickName1, welcome to #chat!",
        ":Ann!~ann@127.0.0.1 PRIVMSG #chat :Has anyone tried the \x02new release\x02?",
        // Other clients' formatting codes, drawn: colours of both palettes,
        // a colour too light for the pane shifted, and the styles.
        ":Bob!~bob@127.0.0.1 PRIVMSG #chat :\x03" "04red\x03 \x03" "03green\x03 \x03" "12,08blue on yellow\x03 "
        "\x03" "52extended\x03 \x03" "08yellow\x03 \x03" "00,01 white on black ",
        ":Ann!~ann@127.0.0.1 PRIVMSG #chat :\x02" "bold\x02 \x1f" "underline\x1f \x16reverse\x16 \x1d" "italic\x1d "
        "\x1e" "strike\x1e\x0f and plain",
    };
    for (const char* line : received)
        IRCForm->ReceiveChunk(ShortString(line) + "\r\n");
    SendChatMessage(*IRCForm, MessageKind::Say, "#chat", "Yes, it installs like any desktop program :)",
                    EchoRule::AlwaysRecipient);
    IRCForm->ReceiveChunk(ShortString(":Bob!~bob@127.0.0.1 PRIVMSG #chat :\x01" "ACTION waves\x01\r\n"));
}

// Stands in for the boxes while the menu commands run: each input box is
// shown as the program would show it, taken, and cancelled.
class BoxTaker : public ModalResponder {
public:
    explicit BoxTaker(const QDir& folder) : folder(folder) { SetModalResponder(this); }
    ~BoxTaker() override { SetModalResponder(nullptr); }
    BoxTaker(const BoxTaker&) = delete;
    BoxTaker& operator=(const BoxTaker&) = delete;

    void Message(TMsgDlgType, const QString&) override {}
    bool Question(const QString&) override { return false; }
    bool Input(const QString& caption, const QString& prompt, QString& value) override
    {
        return take(caption, prompt, value, false);
    }
    bool MaskedInput(const QString& caption, const QString& prompt, QString& value) override
    {
        return take(caption, prompt, value, true);
    }

    QString name; // of the next picture
    bool ok = true;

private:
    bool take(const QString& caption, const QString& prompt, const QString& value, bool masked)
    {
        const std::unique_ptr<QInputDialog> box = MakeInputBox(caption, prompt, value, masked);
        box->show();
        settle(150);
        ok &= save(box.get(), folder, QStringLiteral("input-") + name);
        return false;
    }

    QDir folder;
};

// Every input box of the menus, each as its command opens it.
bool takeInputBoxes(const QDir& folder)
{
    const std::pair<QAction*, const char*> commands[] = {
        {IRCForm->VERSION1, "version"},        {IRCForm->STATS1, "stats"},
        {IRCForm->LINKS1, "links"},            {IRCForm->TIME1, "time"},
        {IRCForm->DESCRIPTION1, "description"}, {IRCForm->Administrator1, "administrator"},
        {IRCForm->BeOperator1, "operator"},    {IRCForm->SUMMON1, "summon"},
        {IRCForm->Invite1, "invite"},          {IRCForm->Kick1, "kick"},
        {IRCForm->Whois1, "whois"},            {IRCForm->Whowas1, "whowas"},
        {IRCForm->Topic1, "topic"},            {IRCForm->ChangeNickname1, "change-nickname"},
    };
    BoxTaker taker(folder);
    for (auto [command, name] : commands) {
        taker.name = QString::fromLatin1(name);
        command->trigger();
    }
    return taker.ok;
}

} // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: chatova_screenshots DIR\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "chatova_screenshots: cannot create %s\n", argv[1]);
        return 1;
    }

    StartUp(application);

    // The first activation fills the forms from the settings, as at a real start.
    IRCForm->show();
    IRCForm->activateWindow();
    for (QDeadlineTimer deadline(5000); !FormInitialised && !deadline.hasExpired();)
        settle(20);
    if (!FormInitialised)
        IRCForm->FormActivate();
    settle(300);

    // The connect dialog opened by the activation would cover the main window.
    ConnectDlg->hide();
    bool ok = true;
    IRCForm->TabbedNotebook1->setCurrentIndex(0);
    settle(100);
    ok &= save(IRCForm, folder, QStringLiteral("main-channels"));
    IRCForm->TabbedNotebook1->setCurrentIndex(1);
    settle(100);
    ok &= save(IRCForm, folder, QStringLiteral("main-chat"));

    for (QMenu* menu : IRCForm->MainMenu1->findChildren<QMenu*>()) {
        menu->popup(IRCForm->mapToGlobal(QPoint(20, 20)));
        settle(100);
        ok &= save(menu, folder, QStringLiteral("menu-") + menu->objectName());
        menu->hide();
    }

    const std::pair<QWidget*, const char*> dialogs[] = {
        {ConnectDlg, "connect"},       {WhoisBox, "whois"},  {ServerBox, "server"},
        {UserModeBox, "user-mode"},    {ChannelModeBox, "channel-mode"},
        {DebugBox, "debug"},           {CommonDlg, "status"}, {SetupDlg, "preference"},
    };
    for (auto [dialog, name] : dialogs) {
        dialog->show();
        settle(150);
        ok &= save(dialog, folder, QString::fromLatin1(name));
        dialog->hide();
    }

    // The status box during a TLS connect, its longest line.
    CommonDlg->ShowStatus(QStringLiteral("Secure connection (TLSv1.3)"));
    CommonDlg->show();
    settle(150);
    ok &= save(CommonDlg, folder, QStringLiteral("status-tls"));
    CommonDlg->hide();

    IRCForm->Topic->setEditText(QStringLiteral("#chat"));
    ok &= takeInputBoxes(folder);

    playTalk();
    IRCForm->TabbedNotebook1->setCurrentIndex(1);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != IRCForm)
            window->hide();
    settle(200);
    ok &= save(IRCForm, folder, QStringLiteral("main-chat-in-use"));

    // The same talk over an encrypted connection: the "TLS" mark beside the
    // server's name, and the box that offers to trust a certificate no
    // known authority vouches for.
    const TServerCertificate certificate{
        TServerTrust::Pinned,
        "3F:A0:5C:19:8E:27:D4:B6:01:9A:E3:7F:52:C8:6D:0B:94:E1:2A:77:3C:F5:08:BD:61:4E:9F:A2:D7:13:C0:6B",
        "CN=irc.chatova.local"};
    const QString host = QStringLiteral("irc.chatova.local");
    IRCForm->SecureMark->Show(host, "TLSv1.3", certificate);
    settle(100);
    ok &= save(IRCForm, folder, QStringLiteral("main-chat-tls"));
    const std::unique_ptr<QMessageBox> trust = MakeChoiceBox(
        TMsgDlgType::mtWarning,
        TrustOfferText(QStringLiteral("TLS: certificate of irc.chatova.local is not trusted (self-signed)"),
                       certificate, host, 6697),
        TrustButtonText(host));
    trust->show();
    settle(150);
    ok &= save(trust.get(), folder, QStringLiteral("trust-certificate"));
    trust->hide();

    DestroyForms();
    return ok ? 0 : 1;
}
