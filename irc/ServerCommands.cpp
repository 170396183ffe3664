// The word commands of a server line: conversation to the dialog pane,
// channel events and invitations to the system pane and the user list, a
// server ERROR ends the connection, anything else is shown raw.
#include "ChannelActions.h"
#include "Ctcp.h"
#include "Kicked.h"
#include "UserList.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "irc/PaneRows.h"
#include "irc/Protocol.h"
#include "platform/ModalBox.h"

namespace {

// A client-to-client action arrives as byte 1, "ACTION", a blank, the text
// and byte 1; the bytes around "ACTION" are not examined.
bool isAction(const LineString& text)
{
    return text.Copy(2, 6) == "ACTION";
}

void privateMessage(TIRCForm& form)
{
    const LineString& text = token(3);
    if (isAction(text))
        form.AddDialogMsg(NickOf(token(0)), "ACTION [" + text.Copy(9, text.length() - 9) + "]");
    else if (!AnswerClientRequest(form, NickOf(token(0)), text.view()))
        form.AddDialogMsg(NickOf(token(0)), text);
}

void join(TIRCForm& form)
{
    LineString prefix = token(0);
    if (prefix.length() > 0 && prefix[0] == '@')
        prefix = prefix.Copy(2, LineString::MaxLength);
    const LineString nick = NickOf(prefix);
    if (!(prefix.length() > 0 && prefix[0] == '@'))
        AddUser(form.ListBox1, nick);
    if (nick == CurrentNick) {
        Reconnection.Channels.Joined(token(2).view());
        form.LeaveButton->setEnabled(true);
        form.JoinButton->setEnabled(false);
    }
    form.AddSystemMsg("[" + nick + "]" + " from " + UserHostOf(prefix) + " join " + token(2));
}

void nickChange(TIRCForm& form)
{
    const ShortString oldNick = NickOf(token(0));
    const ShortString newNick = NickOf(token(2));
    RemoveUser(form.ListBox1, oldNick);
    AddUser(form.ListBox1, newNick);
    // The own nick follows the server, also when the network renames it,
    // so the server's later lines about it are still recognised.
    if (SameNick(oldNick, CurrentNick)) {
        CurrentNick = newNick;
        form.PNickName->setText(CurrentNick.toQString());
    }
    form.AddSystemMsg(token(0) + " change nick name as " + token(2));
}

// The kick of another user takes it off the list; the user's own kick is
// shown as such.
void kick(TIRCForm& form)
{
    const LineString victim = NickOf(token(3));
    if (SameNick(ShortString(victim.view()), CurrentNick)) {
        Reconnection.Channels.Left(token(2).view());
        ShowKicked(form, token(2), NickOf(token(0)), token(4));
        return;
    }
    RemoveUser(form.ListBox1, victim);
    form.AddSystemMsg("[" + victim + "]" + " is being kicked by " + NickOf(token(0)) + " from " + token(2) + " for " +
                      token(4));
}

// An invitation (tokens: sender, INVITE, invited nick, channel). A user
// in no channel finds the channel in the empty Channel field, so that Join
// takes it up in one click.
void invite(TIRCForm& form)
{
    const ShortString invited(token(2).view());
    const LineString& channel = token(3);
    form.AddSystemMsg("*** " + NickOf(token(0)) + " invites " +
                      (SameNick(invited, CurrentNick) ? LineString("you") : LineString(invited.view())) + " to " +
                      channel);
    if (SameNick(invited, CurrentNick) && JoinedChannel(form).isEmpty() && form.Topic->currentText().isEmpty())
        form.Topic->setEditText(ShortString(channel.view()).toQString());
}

// The server's ERROR line carries no prefix, so its command word is token 0.
// A relayed line always names its sender first, so no other user can send
// it, whatever that user's nick ("ERRORbot") or the words that follow.
bool isServerError()
{
    return !CurrentLine.view().starts_with(':') && token(0) == "ERROR";
}

// The server's ERROR line: it is about to close the connection. The text
// is taken before the box, whose nested event loop may tokenize other lines.
// When the program reconnects by itself the text is a system line instead,
// and the next attempt follows (a ban or a kill waits longer each time).
void serverError(TIRCForm& form)
{
    const QString text = token(1).toQString();
    if (form.ReconnectsAutomatically()) {
        form.AddSystemMsg("*** ERROR : " + token(1));
        form.ReconnectLater(QStringLiteral("Connection closed by the server (%1)").arg(text));
        return;
    }
    CommonDlg->hide();
    form.ServerLineMessage(text, TMsgDlgType::mtError);
    form.Disconnect1Click();
    ConnectDlg->show();
    ConnectDlg->raise();
}

} // namespace

void TIRCForm::ServerCommand(int& ReplyCode)
{
    const LineString& command = token(1);
    // Checked first: the error text may be any word ("ERROR :KICK").
    if (isServerError()) {
        serverError(*this);
    } else if (command == "PRIVMSG") {
        privateMessage(*this);
    } else if (command == "NOTICE") {
        AddDialogMsg(NickOf(token(0)), "NOTICE [" + token(3) + "]");
    } else if (command == "QUIT") {
        const LineString nick = NickOf(token(0));
        RemoveUser(ListBox1, nick);
        AddSystemMsg("[" + nick + "]" + " QUIT [" + token(2) + "]");
    } else if (command == "MODE") {
        // Mode changes are not shown.
    } else if (command == "JOIN") {
        join(*this);
    } else if (command == "TOPIC") {
        AddSystemMsg("[" + NickOf(token(0)) + "]" + " change topic to " + token(3));
        TopicLine->setText(WithoutFormatting(token(3).view()).toQString());
    } else if (command == "NICK") {
        nickChange(*this);
    } else if (command == "PART") {
        const LineString nick = NickOf(token(0));
        if (SameNick(ShortString(nick.view()), CurrentNick))
            Reconnection.Channels.Left(token(2).view());
        RemoveUser(ListBox1, nick);
        AddSystemMsg("[" + nick + "]" + " from " + UserHostOf(token(0)) + " leave " + token(2));
    } else if (command == "KICK") {
        kick(*this);
    } else if (command == "INVITE") {
        invite(*this);
    } else {
        AddSystemMsg("->[" + command + "]" + CurrentLine);
        ReplyCode = -1;
    }
}
