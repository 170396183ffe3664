// The server query, operator and dialog commands of the menus. Each
// prompting command asks for one value and sends one line built from it;
// Cancel sends nothing, and an empty value still sends the line.
#include "ChannelActions.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Chanmode.h"
#include "dialogs/Debug.h"
#include "dialogs/Server.h"
#include "dialogs/Usermode.h"
#include "irc/Protocol.h"
#include "platform/ModalBox.h"
#include "widgets/BigText.h"

#include <optional>
#include <string_view>

namespace {

// The value typed into the prompt, cut to 255 bytes on a whole character,
// or nothing when the prompt was cancelled. A line break or NUL (pasted
// text) ends the value: nothing after it could go out in the one line, and
// what comes after the value in the line, or the nick taken from it, is
// then still right.
std::optional<ShortString> ask(const QString& caption, const QString& prompt, const ShortString& initial = {})
{
    QString value = initial.toQString();
    if (!InputQuery(caption, prompt, value))
        return std::nullopt;
    const ShortString typed = ShortString::fromQString(value);
    return ShortString(OneCommand(typed.view()));
}

const QString ServerNamePrompt = QStringLiteral("IRC Server Name (optional)");
const QString NickPrompt = QStringLiteral("User's nick name");

// Only the reply to the coming request is to be seen in the server box.
void emptyServerBox()
{
    ServerBox->BigText1->Clear();
}

} // namespace

void TIRCForm::VERSION1Click(QObject*)
{
    if (auto value = ask(QStringLiteral("Version Information"), ServerNamePrompt))
        SendMsgToServer("VERSION " + *value);
}

void TIRCForm::STATS1Click(QObject*)
{
    emptyServerBox();
    // Servers answer one statistics letter a query; the server's up time
    // (u) is one that every server gives everyone.
    const auto value = ask(QStringLiteral("Statistics Information"),
                           QStringLiteral("Statistics letter, then IRC Server Name (optional)"), ShortString("u"));
    // Lines that came in while the prompt was open do not belong to this request.
    emptyServerBox();
    if (value)
        SendMsgToServer("STATS " + *value);
}

void TIRCForm::LINKS1Click(QObject*)
{
    emptyServerBox();
    if (auto value = ask(QStringLiteral("Links Information"), QStringLiteral("[[<Remote Server>] <server mask>] (optional)")))
        SendMsgToServer("LINKS " + *value);
}

void TIRCForm::TIME1Click(QObject*)
{
    if (auto value = ask(QStringLiteral("Time Information"), ServerNamePrompt))
        SendMsgToServer("TIME " + *value);
}

void TIRCForm::DESCRIPTION1Click(QObject*)
{
    emptyServerBox();
    if (auto value = ask(QStringLiteral("Server Description"), ServerNamePrompt))
        SendMsgToServer("INFO " + *value);
}

void TIRCForm::Administrator1Click(QObject*)
{
    emptyServerBox();
    if (auto value = ask(QStringLiteral("Server Administrator"), ServerNamePrompt))
        SendMsgToServer("ADMIN " + *value);
}

void TIRCForm::BeOperator1Click(QObject*)
{
    // The password is masked on the screen here and in the traffic log by the sender.
    QString password;
    if (PasswordQuery(QStringLiteral("Password"), QString(), password))
        SendMsgToServer("OPER " + CurrentNick + " " + ShortString::fromQString(password));
}

void TIRCForm::SUMMON1Click(QObject*)
{
    if (auto value = ask(QStringLiteral("Summon"), NickPrompt))
        SendMsgToServer("SUMMON " + *value);
}

void TIRCForm::Invite1Click(QObject*)
{
    if (auto value = ask(QStringLiteral("Invite"), NickPrompt))
        SendMsgToServer("INVITE " + *value + " " + ChannelOf(*this));
}

void TIRCForm::Kick1Click(QObject*)
{
    if (auto value = ask(QStringLiteral("Kick"), NickPrompt))
        SendMsgToServer("Kick " + ChannelOf(*this) + " " + *value);
}

void TIRCForm::Whois1Click(QObject*)
{
    if (auto value = ask(QStringLiteral("Who Is"), NickPrompt))
        SendMsgToServer("WHOIS " + *value);
}

void TIRCForm::Whowas1Click(QObject*)
{
    if (auto value = ask(QStringLiteral("Who Was"), NickPrompt))
        SendMsgToServer("WHOWAS " + *value);
}

void TIRCForm::ChangeNickname1Click(QObject*)
{
    const auto value = ask(QStringLiteral("Change Nice Name"), QStringLiteral("New nick name"), CurrentNick);
    if (!value)
        return;
    // The nick in use changes when the server confirms the new one, so a
    // refused nick leaves it as it is.
    SendMsgToServer("NICK " + *value);
}

void TIRCForm::Channel1Click(QObject*)
{
    ChannelModeBox->Open(ChannelOf(*this));
}

void TIRCForm::User1Click(QObject*)
{
    UserModeBox->Open(CurrentNick);
}

void TIRCForm::Debug1Click(QObject*)
{
    DebugBox->show();
    DebugBox->raise();
    DebugBox->activateWindow();
}
