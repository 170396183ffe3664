// The chat input of the Chat page: say, notice and action lines typed into
// Edit2, with an optional ending face, and the slash commands typed there.
#include "ChatInput.h"

#include "ChannelActions.h"
#include "Conversations.h"
#include "SlashCommands.h"
#include "app/Irc.h"
#include "irc/Protocol.h"
#include "platform/Binder.h"

#include <optional>

namespace {

// The radio buttons are tested in this order; none may be selected.
std::optional<MessageKind> selectedKind(const TIRCForm& form)
{
    if (form.SayRB->isChecked())
        return MessageKind::Say;
    if (form.ActionRB->isChecked())
        return MessageKind::Action;
    if (form.NoticeRB->isChecked())
        return MessageKind::Notice;
    return std::nullopt;
}

ShortString commandLine(MessageKind kind, const ShortString& recipient, const ShortString& message)
{
    switch (kind) {
    case MessageKind::Say:
        return "PRIVMSG " + recipient + " :" + message;
    case MessageKind::Action:
        return "PRIVMSG " + recipient + " :" + "\x01" "ACTION " + message + "\x01";
    case MessageKind::Notice:
        return "NOTICE " + recipient + " :" + message;
    }
    return {};
}

// Nine characters each: the display routing knows them as the user's own lines.
const char* echoMarker(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Say:
        return "***SAY***";
    case MessageKind::Action:
        return "**ACTION*";
    case MessageKind::Notice:
        return "**NOTICE*";
    }
    return "";
}

// What the user typed. A line break or NUL (pasted text) ends it: what
// follows would reach the server as a command line of its own.
ShortString typedText(const TIRCForm& form)
{
    return ShortString(OneCommand(ShortString::fromQString(form.Edit2->text()).view()));
}

// The typed line: a slash command runs; anything else is sent as a message
// of the selected kind to the recipient of UserName. A line of nothing or
// only blanks is not a message (servers refuse it with an error reply), so
// nothing goes out.
void sendTyped(TIRCForm& form, EchoRule echo)
{
    ShortString text = typedText(form);
    if (text.toQString().trimmed().isEmpty())
        return;
    if (RunSlashCommand(form, text, echo))
        return;
    if (const std::optional<MessageKind> kind = selectedKind(form))
        SendChatMessage(form, *kind, ShortString::fromQString(form.UserName->text()), text, echo);
}

} // namespace

void SendChatMessage(TIRCForm& form, MessageKind kind, const ShortString& recipient, const ShortString& message,
                     EchoRule echo)
{
    form.SendMsgToServer(commandLine(kind, recipient, message));
    // The comparison with the channel is exact: #Chat is not #chat.
    const bool toChannel = echo == EchoRule::OmitChannel && recipient == ChannelOf(form);
    const ShortString shown = toChannel ? message : ShortString(recipient + " :" + message);
    // A message to a conversation not shown is echoed there.
    TConversations& all = form.Conversations();
    if (TConversation* to = all.Find(recipient.view()); to && to != all.Shown())
        AddDialogLines(form, all.Pane(*to), echoMarker(kind), shown);
    else
        form.AddDialogMsg(echoMarker(kind), shown);
}

void TIRCForm::Edit2KeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key != EnterKeyCode)
        return;
    sendTyped(*this, EchoRule::OmitChannel);
    Edit2->clear();
    // The Enter key has no further effect.
    Key = 0;
}

void TIRCForm::SendButtonClick(QObject*)
{
    sendTyped(*this, EchoRule::AlwaysRecipient);
    Edit2->clear();
}

void TIRCForm::AddFaceButtonClick(QObject*)
{
    Edit2->setText(Edit2->text() + " " + FaceCB->currentText());
    SendButtonClick();
}

void TIRCForm::Button1Click(QObject*)
{
    UserName->setText(Topic->currentText());
}
