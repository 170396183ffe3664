// The numeric replies of a server line: login replies bring the connected
// look and the server information box, user queries fill the Who Is box,
// error replies raise an error box, a taken nick falls back to the second
// nick, and whatever the table does not know is shown as one raw line.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "dialogs/Server.h"
#include "dialogs/Whois.h"
#include "irc/PaneRows.h"
#include "irc/Protocol.h"
#include "irc/ReplyCodes.h"
#include "platform/Color.h"
#include "platform/ModalBox.h"

namespace {

// " " + token first + " " + ... + token last.
LineString eachWithBlankBefore(int first, int last)
{
    LineString text;
    for (int i = first; i <= last; ++i)
        text += " " + token(i);
    return text;
}

// token first + " " + ... + token last + " ".
LineString eachWithBlankAfter(int first, int last)
{
    LineString text;
    for (int i = first; i <= last; ++i)
        text += token(i) + " ";
    return text;
}

// The error range, but for the errors the table handles itself.
bool isErrorReply(int code)
{
    return code >= ERR_NOSUCHNICK && code <= ERR_USERSDONTMATCH && code != ERR_NOMOTD && code != ERR_NICKNAMEINUSE &&
           code != ERR_NOOPERHOST;
}

void information(const LineString& text)
{
    IRCForm->ServerLineMessage(text.toQString(), TMsgDlgType::mtInformation);
}

void showServerBox()
{
    ServerBox->show();
    ServerBox->raise();
}

void serverBoxLine(const LineString& text)
{
    AddLineRows(*ServerBox->BigText1, WithoutFormatting(text.view()).view(), clBlue);
}

// The replies that end the login (RPL_YOURHOST, or ERR_NOMOTD without a
// message of the day)
// give the window its connected look; the first also joins the channel
// the command line named.
void showConnected(TIRCForm& form)
{
    form.ServerName->setText(ConnectDlg->HostNameEdit->currentText());
    form.Connect1->setEnabled(false);
    form.Disconnect1->setEnabled(true);
    form.JoinStartChannel();
}

// Once logged in, a refused nick only means that the server ignored the
// NICK: the nick in use stays what the server last said it is.
void refusedNickChange(TIRCForm& form, const char* refusal)
{
    form.AddSystemMsg("*** Nick Name " + token(3) + " " + refusal + ", the nick stays " + CurrentNick);
}

// The server refused the nick of the login: first the second nick of the
// preferences, after that whatever the user types.
void nickInUse(TIRCForm& form)
{
    if (Welcomed) {
        refusedNickChange(form, "is in use");
        return;
    }
    ShortString nick;
    if (SecondNickTried == 0) {
        nick = ShortString::fromQString(SetupDlg->tNickName2->text());
        information("Nick Name " + CurrentNick + " is used, try " + nick);
    } else {
        // The second nick was refused too: the user picks one, starting from
        // the first. In a flood no one is asked, and a nick sent unasked
        // would be refused again, without end: the user changes the nick
        // from the menu instead.
        const std::optional<QString> picked =
            form.ServerLineInputBox("Both Nick Names Used", "New NickName", SetupDlg->tNickName->text());
        if (!picked)
            return;
        nick = ShortString::fromQString(*picked);
    }
    form.SendMsgToServer("Nick " + nick);
    CurrentNick = nick;
    form.PNickName->setText(CurrentNick.toQString());
    SecondNickTried = 1;
}

// The error box of an error reply, and its system line.
void errorReply(TIRCForm& form, int count)
{
    const LineString text = eachWithBlankAfter(2, count);
    // Folded in a flood, the box leaves this same line.
    if (form.ServerLineMessage(text.toQString(), TMsgDlgType::mtError))
        form.AddSystemMsg("*** ERROR : " + text);
}

} // namespace

void TIRCForm::NumericReply(int ReplyCode)
{
    const int count = CurrentTokenCount;
    switch (ReplyCode) {
    case RPL_WHOISUSER:
        WhoisBox->show();
        WhoisBox->Edit1->setText(token(3).toQString());
        WhoisBox->Edit2->setText(token(7).toQString());
        WhoisBox->Edit3->setText((token(4) + "@" + token(5)).toQString());
        break;
    case ERR_NOOPERHOST:
        ServerLineMessage("This IRC Server doesn't allow connections from the client's host as an operator.",
                          TMsgDlgType::mtError);
        ConnectDlg->show();
        ConnectDlg->raise();
        break;
    case ERR_NICKNAMEINUSE:
        nickInUse(*this);
        break;
    case ERR_ERRONEUSNICKNAME:
        if (Welcomed)
            refusedNickChange(*this, "is erroneous");
        else
            errorReply(*this, count);
        break;
    case RPL_WHOWASUSER:
        information("[" + token(3) + "] is " + token(4) + "@" + token(5) + "(" + token(7) + ")");
        break;
    case RPL_WHOISSERVER:
        WhoisBox->Edit6->setText((token(4) + " (" + token(5) + ")").toQString());
        break;
    case RPL_WHOISOPERATOR:
        AddSystemMsg("*** " + token(3) + " is an IRC operator");
        if (token(3).toQString() == WhoisBox->Edit1->text())
            WhoisBox->CheckBox1->setChecked(true);
        break;
    case RPL_WHOISIDLE:
        WhoisBox->Edit4->setText(("Has been idle for " + token(4) + " seconds").toQString());
        break;
    case RPL_WHOISCHANNELS:
        WhoisBox->Edit5->setText(token(4).toQString());
        break;
    case RPL_AWAY:
        AddSystemMsg("*** " + token(3) + " is away : " + token(4));
        break;
    case RPL_TOPIC:
        TopicLine->setText(token(4).toQString());
        break;
    case RPL_LISTSTART:
        break;
    case RPL_LIST:
    case RPL_NAMREPLY:
        ChannelResultReply(ReplyCode);
        break;
    case RPL_TOPICWHOTIME: case RPL_ENDOFWHOIS: case RPL_ENDOFBANLIST: case RPL_ENDOFWHOWAS:
    case RPL_STATSNLINE: case RPL_ADMINME: case RPL_INVITING:
        break;
    case RPL_YOURHOST:
        showServerBox();
        CommonDlg->hide();
        serverBoxLine(eachWithBlankBefore(3, count - 1));
        showConnected(*this);
        break;
    case RPL_WELCOME:
        Welcomed = true;
        serverBoxLine(eachWithBlankBefore(3, count - 1));
        break;
    case RPL_CREATED: case RPL_MYINFO: case RPL_MAP:
    case RPL_STATSCONN: case RPL_LUSERCLIENT: case RPL_LUSEROP: case RPL_LUSERUNKNOWN:
    case RPL_LUSERCHANNELS: case RPL_LUSERME:
    case RPL_LINKS: case RPL_INFO: case RPL_MOTD: case RPL_MOTDSTART:
        serverBoxLine(eachWithBlankBefore(3, count - 1));
        break;
    case RPL_STATSCLINE:
        serverBoxLine(eachWithBlankBefore(4, count - 1));
        break;
    case RPL_WHOREPLY:
        serverBoxLine(eachWithBlankBefore(2, count - 1));
        break;
    case RPL_ENDOFMOTD:
        break;
    case RPL_ENDOFSTATS:
        showServerBox();
        break;
    case ERR_NOMOTD:
        showConnected(*this);
        showServerBox();
        CommonDlg->hide();
        break;
    case RPL_ENDOFLINKS: case RPL_ENDOFINFO: case RPL_ENDOFWHO:
        showServerBox();
        break;
    case RPL_TIME:
        information("[" + token(3) + "] " + token(6));
        break;
    case RPL_LISTEND:
        ChannelResultReply(ReplyCode);
        break;
    case RPL_VERSION:
        information("[" + token(4) + "] " + token(3));
        break;
    case RPL_YOUREOPER:
        information(token(3));
        break;
    case RPL_ADMINLOC1: case RPL_ADMINLOC2:
        serverBoxLine(token(3));
        break;
    case RPL_ADMINEMAIL:
        serverBoxLine(token(3));
        showServerBox();
        break;
    case RPL_ENDOFNAMES:
        ChannelResultReply(ReplyCode);
        break;
    default:
        if (isErrorReply(ReplyCode)) {
            errorReply(*this, count);
        } else {
            AddSystemMsg("? *** - " + eachWithBlankBefore(3, count));
        }
        break;
    }
}
