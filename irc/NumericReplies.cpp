// The numeric replies of a server line: login replies bring the connected
// look and the server information box, user queries fill the Who Is box,
// error replies raise an error box, a taken nick falls back to the second
// nick, and whatever the table does not know is shown as one raw line.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "dialogs/Chanmode.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "dialogs/Server.h"
#include "dialogs/Usermode.h"
#include "dialogs/Whois.h"
#include "irc/Conversations.h"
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

// The reply's last parameter after the one at index after: its trailing
// parameter, or its last token when it has none; empty when there is none.
LineString lastParameterAfter(int after, int count)
{
    if (!token(count).isEmpty())
        return count > after ? token(count) : LineString();
    return count - 1 > after ? token(count - 1) : LineString();
}

// The error range, but for the errors the table handles itself.
bool isErrorReply(int code)
{
    return code >= ERR_NOSUCHNICK && code <= ERR_USERSDONTMATCH && code != ERR_NOMOTD &&
           code != ERR_ERRONEUSNICKNAME && code != ERR_NICKNAMEINUSE && code != ERR_NOOPERHOST;
}

// The replies by which a server refuses a join; their first parameter
// after the nick is the channel.
bool refusesJoin(int code)
{
    switch (code) {
    case ERR_NOSUCHCHANNEL: case ERR_TOOMANYCHANNELS: case ERR_CHANNELISFULL: case ERR_INVITEONLYCHAN:
    case ERR_BANNEDFROMCHAN: case ERR_BADCHANNELKEY: case ERR_BADCHANMASK: case ERR_NOCHANMODES:
        return true;
    default:
        return false;
    }
}

// The Who Is box's fields show texts as the panes do, without formatting codes.
void setWhoisField(QLineEdit* field, const LineString& text)
{
    field->setText(WithoutFormatting(text.view()).toQString());
}

// The box shows the answers about one nick: a reply about another (the
// history query's server line for a nick that left, say) is not for it.
bool aboutTheShownNick()
{
    return token(3).toQString() == WhoisBox->Edit1->text();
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
    AddFormattedRows(*ServerBox->BigText1, text.view(), clBlue, IRCForm->PaneLook.Colours);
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
    form.LoggedInToServer();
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

// A reply the table does not know: one raw line in the system pane.
void unknownReply(TIRCForm& form, int count)
{
    form.AddSystemMsg("? *** - " + eachWithBlankBefore(3, count));
}

// An error reply about the target a mode dialog asked for: the dialog says
// it, as "target: text".
bool refusesModeQuestion()
{
    LineString text = token(3) + ":";
    for (std::string_view parameter : ParametersFrom(4))
        text += " " + LineString(parameter);
    return ChannelModeBox->QuestionRefused(token(3).view(), text.toQString()) ||
           UserModeBox->QuestionRefused(token(3).view(), text.toQString());
}

} // namespace

void TIRCForm::NumericReply(int ReplyCode)
{
    const int count = CurrentTokenCount;
    if (AccountReply(ReplyCode))
        return;
    // The replies that say what the server supports are shown as before.
    if (ReplyCode == RPL_MYINFO)
        ServerSupport.ReadMyInfo(ParametersFrom(3));
    else if (ReplyCode == RPL_ISUPPORT)
        ServerSupport.ReadISupport(ParametersFrom(3));
    switch (ReplyCode) {
    case RPL_WHOISUSER:
        WhoisBox->show();
        setWhoisField(WhoisBox->Edit1, token(3));
        setWhoisField(WhoisBox->Edit2, token(7));
        setWhoisField(WhoisBox->Edit3, token(4) + "@" + token(5));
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
        if (aboutTheShownNick())
            setWhoisField(WhoisBox->Edit6, token(4) + " (" + token(5) + ")");
        break;
    case RPL_WHOISOPERATOR:
        AddSystemMsg("*** " + token(3) + " is an IRC operator");
        if (aboutTheShownNick())
            WhoisBox->CheckBox1->setChecked(true);
        break;
    case RPL_WHOISIDLE:
        if (aboutTheShownNick())
            setWhoisField(WhoisBox->Edit4, "Has been idle for " + token(4) + " seconds");
        break;
    case RPL_WHOISCHANNELS:
        if (aboutTheShownNick())
            setWhoisField(WhoisBox->Edit5, token(4));
        break;
    case RPL_AWAY:
        AddSystemMsg("*** " + token(3) + " is away : " + token(4));
        break;
    case RPL_TOPIC:
        ShowTopic(*this, token(3), token(4));
        break;
    case RPL_LISTSTART:
        break;
    case RPL_LIST:
    case RPL_NAMREPLY:
        ChannelResultReply(ReplyCode);
        break;
    case RPL_TOPICWHOTIME: case RPL_ENDOFWHOIS: case RPL_ENDOFBANLIST: case RPL_ENDOFWHOWAS:
    case RPL_STATSNLINE: case RPL_ADMINME: case RPL_INVITING:
    case RPL_CREATIONTIME: // follows the channel's modes
        break;
    // The modes a mode dialog asked for; others are shown as unknown replies.
    case RPL_CHANNELMODEIS:
        if (!ChannelModeBox->ModesReplied(ParametersFrom(3)))
            unknownReply(*this, count);
        break;
    case RPL_UMODEIS:
        if (!UserModeBox->ModesReplied(ParametersFrom(3)))
            unknownReply(*this, count);
        break;
    case RPL_YOURHOST:
        showServerBox();
        CommonDlg->hide();
        serverBoxLine(eachWithBlankBefore(3, count - 1));
        showConnected(*this);
        break;
    case RPL_WELCOME:
        Welcomed = true;
        CapabilitiesWelcomed();
        // The welcome names the nick the server registered (one it cut to
        // its length, say); from here on only its NICK echo changes it.
        if (!token(2).isEmpty()) {
            CurrentNick = ShortString(token(2).view());
            PNickName->setText(CurrentNick.toQString());
        }
        serverBoxLine(eachWithBlankBefore(3, count - 1));
        break;
    case RPL_CREATED: case RPL_MYINFO: case RPL_MAP:
    case RPL_STATSCONN: case RPL_LUSERCLIENT: case RPL_LUSEROP: case RPL_LUSERUNKNOWN:
    case RPL_LUSERCHANNELS: case RPL_LUSERME:
    case RPL_LINKS: case RPL_INFO: case RPL_MOTD: case RPL_MOTDSTART:
    case RPL_STATSLINKINFO: case RPL_STATSCOMMANDS: case RPL_STATSUPTIME:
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
        // The time text follows the server name, behind the time value and
        // offset where a server sends those too.
        information("[" + token(3) + "] " + lastParameterAfter(3, count));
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
            if (refusesModeQuestion())
                break;
            errorReply(*this, count);
            if (refusesJoin(ReplyCode))
                Conversations().JoinRefused(token(3).view());
        } else {
            unknownReply(*this, count);
        }
        break;
    }
}
