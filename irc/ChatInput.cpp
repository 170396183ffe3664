// The chat input of the Chat page: say, notice and action lines typed into
// Edit2, with an optional ending face, and the slash commands typed there.
#include "ChatInput.h"

#include "ChannelActions.h"
#include "Conversations.h"
#include "MessageSplit.h"
#include "SlashCommands.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/Protocol.h"
#include "platform/Binder.h"

#include <optional>
#include <string>
#include <utility>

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

// The command before a message's text and the CTCP framing after it.
std::pair<ShortString, std::string_view> frameOf(MessageKind kind, const ShortString& recipient)
{
    switch (kind) {
    case MessageKind::Say:
        return {"PRIVMSG " + recipient + " :", ""};
    case MessageKind::Action:
        return {"PRIVMSG " + recipient + " :" + "\x01" "ACTION ", "\x01"};
    case MessageKind::Notice:
        return {"NOTICE " + recipient + " :", ""};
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

// What the user typed, however long. A line break or NUL (pasted text)
// ends it: what follows would reach the server as a command line of its own.
std::string typedText(const TIRCForm& form)
{
    const QByteArray text = form.Edit2->text().toUtf8();
    return std::string(OneCommand(std::string_view(text.constData(), size_t(text.size()))));
}

// The typed line: a slash command runs; anything else is sent as a message
// of the selected kind to the recipient of UserName. A line of nothing or
// only blanks is not a message (servers refuse it with an error reply), so
// nothing goes out.
void sendTyped(TIRCForm& form, EchoRule echo)
{
    std::string text = typedText(form);
    if (QString::fromStdString(text).trimmed().isEmpty())
        return;
    if (RunSlashCommand(form, text, echo))
        return;
    if (const std::optional<MessageKind> kind = selectedKind(form))
        SendChatMessage(form, *kind, ShortString::fromQString(form.UserName->text()), text, echo);
}

} // namespace

void SendChatMessage(TIRCForm& form, MessageKind kind, const ShortString& recipient, std::string_view message,
                     EchoRule echo)
{
    const auto [head, tail] = frameOf(kind, recipient);
    const size_t room = MessageTextRoom(size_t(head.length()) + tail.size(), size_t(CurrentNick.length()));
    // The comparison with the channel is exact: #Chat is not #chat.
    const bool toChannel = echo == EchoRule::OmitChannel && recipient == ChannelOf(form);
    // A message to a conversation not shown is echoed there.
    TConversations& all = form.Conversations();
    TConversation* to = all.Find(recipient.view());
    for (const std::string_view piece : SplitMessage(message, room)) {
        form.SendMsgToServer(head + piece + tail);
        const LineString shown = toChannel ? LineString(piece) : LineString(recipient) + " :" + piece;
        if (to && to != all.Shown())
            AddDialogLines(form, all.Pane(*to), echoMarker(kind), shown);
        else
            form.AddDialogMsg(echoMarker(kind), shown);
    }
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
