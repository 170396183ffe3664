// The word commands of a server line: conversation to the dialog pane,
// channel events and invitations to the system pane and the user list, a
// server ERROR ends the connection, anything else is shown raw.
#include "Attention.h"
#include "ChannelActions.h"
#include "Conversations.h"
#include "Ctcp.h"
#include "Kicked.h"
#include "RankChanges.h"
#include "UserList.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "irc/Mentions.h"
#include "irc/PaneRows.h"
#include "irc/Protocol.h"
#include "platform/ModalBox.h"

#include <QListWidget>

namespace {

// A client-to-client action arrives as byte 1, "ACTION", a blank, the text
// and byte 1; the bytes around "ACTION" are not examined.
bool isAction(const LineString& text)
{
    return text.Copy(2, 6) == "ACTION";
}

// A server names itself without a user and host, and with a dot no nick has.
bool fromServer(const LineString& prefix)
{
    return prefix.view().find('!') == std::string_view::npos && prefix.view().find('.') != std::string_view::npos;
}

// A message or notice to a channel goes to the channel's conversation; one
// to a channel the user is in no conversation of, while the page shows
// another, goes to the system pane with the channel's name. One of a user
// to the user's own nick goes to the private talk with its sender; a
// sender named like a channel is no nick to answer, so its line goes to
// the system pane. Anything else (a server's notice, any line before the
// first join) goes to the page's pane.
//
// Another user's line that names the user is a mention: highlighted, and
// where the user may not see it, it calls for their attention, as every
// private message does.
void conversationLine(TIRCForm& form, const ShortString& nick, const LineString& text, TSpeech how,
                      std::string_view words)
{
    const LineString& target = token(2);
    TConversations& all = form.Conversations();
    const TSaid said{how, nick.view(), words, SameNick(nick, CurrentNick)};
    // The words the sender wrote, not the brackets the pane puts around an
    // action or a notice (a bracket may be part of a nick).
    const bool mention = !fromServer(token(0)) && !SameNick(nick, CurrentNick) &&
                         MentionsNick(WithoutFormatting(token(3).view()).view(), CurrentNick.view());
    if (SameNick(ShortString(target.view()), CurrentNick) && !fromServer(token(0))) {
        if (nick.isEmpty() || IsChannelName(nick.view())) {
            form.AddSystemMsg("[" + nick + "] to " + target + " : " + text);
            return;
        }
        TConversation& talk = all.TalkWith(nick);
        all.Write(talk, nick, text, said, mention);
        all.Arrived(talk, true);
        if (!SameNick(nick, CurrentNick))
            CallAttention(form, &talk == all.Shown(), nick, talk.Name, text);
    } else if (TConversation* conversation = all.FindChannel(target.view())) {
        all.Write(*conversation, nick, text, said, mention);
        all.Arrived(*conversation, mention);
        if (mention)
            CallAttention(form, conversation == all.Shown(), nick, conversation->Name, text);
    } else if (IsChannelName(target.view()) && all.Shown()) {
        form.AddSystemMsg("[" + nick + "] to " + target + " : " + text);
    } else {
        AddDialogLines(form, *form.BigText1, nick, text, mention);
        if (mention)
            CallAttention(form, true, nick, ShortString(target.view()), text);
    }
}

void privateMessage(TIRCForm& form)
{
    const LineString& text = token(3);
    if (isAction(text)) {
        const LineString action = text.Copy(9, text.length() - 9);
        conversationLine(form, NickOf(token(0)), "ACTION [" + action + "]", TSpeech::Action, action.view());
    } else if (!AnswerClientRequest(form, NickOf(token(0)), text.view())) {
        conversationLine(form, NickOf(token(0)), text, TSpeech::Message, text.view());
    }
}

// The user list of the channel a line names: its conversation's, or the
// page's before the first join; null for a channel the user is in no
// conversation of.
QListWidget* usersOf(TIRCForm& form, const LineString& channel)
{
    TConversations& all = form.Conversations();
    if (TConversation* conversation = all.FindChannel(channel.view()))
        return all.Users(*conversation);
    return all.Shown() ? nullptr : form.ListBox1;
}

void join(TIRCForm& form)
{
    LineString prefix = token(0);
    if (prefix.length() > 0 && prefix[0] == '@')
        prefix = prefix.Copy(2, LineString::MaxLength);
    const LineString nick = NickOf(prefix);
    const LineString& channel = token(2);
    TConversations& all = form.Conversations();
    if (nick == CurrentNick && !channel.isEmpty()) {
        // A join the user did not ask for here (a raw line, the server's
        // own) opens a conversation; the first one is shown.
        TConversation* conversation = all.FindChannel(channel.view());
        if (!conversation && all.Shown()) {
            conversation = &all.Open(channel);
        } else if (!conversation) {
            conversation = &all.AdoptPage(channel);
            // A bouncer joins its channels for the user: with no recipient
            // typed, what the user types goes to the channel shown.
            if (form.UserName->text().isEmpty())
                form.UserName->setText(channel.toQString());
        }
        conversation->Joined = true;
        conversation->EverJoined = true;
    }
    if (!(prefix.length() > 0 && prefix[0] == '@'))
        if (QListWidget* users = usersOf(form, channel))
            AddUser(users, nick);
    if (nick == CurrentNick) {
        Reconnection.Channels.Joined(channel.view());
        if (all.Shown()) {
            all.ShowJoinState();
        } else {
            form.LeaveButton->setEnabled(true);
            form.JoinButton->setEnabled(false);
        }
    }
    form.AddSystemMsg("[" + nick + "]" + " from " + UserHostOf(prefix) + " join " + channel);
}

void part(TIRCForm& form)
{
    const LineString nick = NickOf(token(0));
    if (SameNick(ShortString(nick.view()), CurrentNick))
        Reconnection.Channels.Left(token(2).view());
    TConversations& all = form.Conversations();
    TConversation* conversation = all.FindChannel(token(2).view());
    // The own part ends a joined conversation. One not joined yet is a new
    // join of the channel that the part of an earlier one came before.
    if (conversation && SameNick(nick, CurrentNick)) {
        if (conversation->Joined)
            all.Close(*conversation);
    } else if (QListWidget* users = usersOf(form, token(2))) {
        RemoveUser(users, nick);
    }
    form.AddSystemMsg("[" + nick + "]" + " from " + UserHostOf(token(0)) + " leave " + token(2));
}

// The kick of another user takes it off its channel's list; the user's own
// kick is shown as such, and its conversation stays, with its lines, so
// that Join rejoins it.
void kick(TIRCForm& form)
{
    const LineString victim = NickOf(token(3));
    TConversations& all = form.Conversations();
    TConversation* conversation = all.FindChannel(token(2).view());
    if (SameNick(ShortString(victim.view()), CurrentNick)) {
        Reconnection.Channels.Left(token(2).view());
        if (conversation && conversation != all.Shown()) {
            conversation->Users->clear();
            conversation->Topic.clear();
            if (SameNick(ShortString::fromQString(conversation->Recipient), conversation->Name))
                conversation->Recipient.clear();
        }
        if (conversation)
            conversation->Joined = false;
        ShowKicked(form, token(2), NickOf(token(0)), token(4));
        return;
    }
    if (QListWidget* users = usersOf(form, token(2)))
        RemoveUser(users, victim);
    form.AddSystemMsg("[" + victim + "]" + " is being kicked by " + NickOf(token(0)) + " from " + token(2) + " for " +
                      token(4));
}

// A user who quits leaves every channel, and a private talk with the user
// says so.
void quit(TIRCForm& form)
{
    const LineString nick = NickOf(token(0));
    TConversations& all = form.Conversations();
    if (!all.Shown())
        RemoveUser(form.ListBox1, nick);
    for (int i = 0; i < all.Count(); ++i)
        RemoveUser(all.Users(all.At(i)), nick);
    if (TConversation* talk = all.FindTalk(nick.view()))
        all.WriteEvent(*talk, "*** " + nick + " quits [" + token(2) + "]");
    form.AddSystemMsg("[" + nick + "]" + " QUIT [" + token(2) + "]");
}

// A topic change shows in the system pane, the topic line and, as a line,
// in the channel's conversation.
void topic(TIRCForm& form)
{
    const LineString nick = NickOf(token(0));
    form.AddSystemMsg("[" + nick + "]" + " change topic to " + token(3));
    ShowTopic(form, token(2), token(3));
    TConversations& all = form.Conversations();
    if (TConversation* conversation = all.FindChannel(token(2).view()))
        all.WriteEvent(*conversation, "*** " + nick + " changes the topic to " + token(3));
}

// A channel's mode change: the ranks it gives or takes move the users'
// marks in the channel's list, and the channel's conversation shows it as
// a line. A change of the user's own modes shows nothing.
void modeChange(TIRCForm& form)
{
    const LineString& channel = token(2);
    if (!IsChannelName(channel.view()))
        return;
    const std::vector<std::string_view> parameters = ParametersFrom(4);
    if (QListWidget* users = usersOf(form, channel))
        for (const TRankChange& change : RankChanges(token(3).view(), parameters, ServerSupport))
            SetRank(users, ShortString(change.nick), change.mark, change.given, ServerSupport.prefixMarks);
    TConversations& all = form.Conversations();
    if (TConversation* conversation = all.FindChannel(channel.view())) {
        LineString text = "*** " + NickOf(token(0)) + " sets mode " + token(3);
        for (const std::string_view parameter : parameters)
            text += " " + LineString(parameter);
        all.WriteEvent(*conversation, text);
    }
}

void nickChange(TIRCForm& form)
{
    const ShortString oldNick = NickOf(token(0));
    const ShortString newNick = NickOf(token(2));
    TConversations& all = form.Conversations();
    // In the channels' lists only where the user is, with the ranks there.
    if (!all.Shown())
        RenameUser(form.ListBox1, oldNick, newNick);
    for (int i = 0; i < all.Count(); ++i)
        RenameUser(all.Users(all.At(i)), oldNick, newNick);
    all.Renamed(oldNick, newNick);
    // The own nick follows the server, also when the network renames it,
    // so the server's later lines about it are still recognised.
    if (SameNick(oldNick, CurrentNick)) {
        CurrentNick = newNick;
        form.PNickName->setText(CurrentNick.toQString());
    }
    form.AddSystemMsg(token(0) + " change nick name as " + token(2));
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
    } else if (AccountLine()) {
        // CAP and AUTHENTICATE belong to the login (irc/AccountLogin.cpp).
    } else if (command == "PRIVMSG") {
        privateMessage(*this);
    } else if (command == "NOTICE") {
        conversationLine(*this, NickOf(token(0)), "NOTICE [" + token(3) + "]", TSpeech::Notice, token(3).view());
    } else if (command == "QUIT") {
        quit(*this);
    } else if (command == "MODE") {
        modeChange(*this);
    } else if (command == "JOIN") {
        join(*this);
    } else if (command == "TOPIC") {
        topic(*this);
    } else if (command == "NICK") {
        nickChange(*this);
    } else if (command == "PART") {
        part(*this);
    } else if (command == "KICK") {
        kick(*this);
    } else if (command == "INVITE") {
        invite(*this);
    } else {
        AddSystemMsg("->[" + command + "]" + CurrentLine);
        ReplyCode = -1;
    }
}
