// The chat input of the Chat page: say, notice and action lines typed into
// Edit2, with an optional ending face, and the slash commands typed there.
#include "ChatInput.h"

#include "ChannelActions.h"
#include "Conversations.h"
#include "MessageField.h"
#include "MessageSplit.h"
#include "PastedLines.h"
#include "SlashCommands.h"
#include "WaitingEchoes.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/Protocol.h"
#include "platform/Binder.h"
#include "platform/ModalBox.h"
#include "widgets/BigText.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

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

TSpeech speechOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Action:
        return TSpeech::Action;
    case MessageKind::Notice:
        return TSpeech::Notice;
    case MessageKind::Say:
        break;
    }
    return TSpeech::Message;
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

// What the field holds, however long, as UTF-8.
std::string typedText(const QString& typed)
{
    return typed.toUtf8().toStdString();
}

// A paste of more lines than this asks before they go, as a slip of the
// clipboard can hold a whole document.
constexpr size_t LinesSentUnasked = 5;

// What the field holds: one line is a slash command or a message of the
// selected kind to the recipient of UserName. A paste of several lines
// sends each as a message, in order: a line beginning with "/" in it is
// text, not a command. Lines of nothing but blanks and control characters
// are not messages, so nothing goes out for them. Returns whether the
// field is done with; what would go out while there is no connection stays
// in it, to be sent once there is one, and so does a paste the user chose
// not to send.
bool sendTyped(TIRCForm& form, const QString& typed, EchoRule echo)
{
    MessageFieldSent(typed);
    const std::string text = typedText(typed);
    const std::vector<std::string_view> lines = MessageLines(text);
    // A single line may be a command; "//" makes it a message beginning with "/".
    std::string single = lines.size() == 1 ? std::string(lines.front()) : std::string();
    if (lines.size() == 1) {
        switch (RunSlashCommand(form, single, echo)) {
        case TSlashResult::Done:
            return true;
        case TSlashResult::NotSent:
            return false;
        case TSlashResult::Message:
            break;
        }
    }
    const std::optional<MessageKind> kind = selectedKind(form);
    if (lines.empty() || !kind)
        return true;
    if (RefusedWithoutConnection(form))
        return false;
    const ShortString recipient = ShortString::fromQString(form.UserName->text());
    if (lines.size() == 1) {
        SendChatMessage(form, *kind, recipient, single, echo);
        return true;
    }
    if (lines.size() > LinesSentUnasked
        && !QuestionDlg(QStringLiteral("Send %1 lines to %2?").arg(lines.size()).arg(form.UserName->text())))
        return false;
    for (const std::string_view line : lines)
        SendChatMessage(form, *kind, recipient, line, echo);
    return true;
}

} // namespace

void SendChatMessage(TIRCForm& form, MessageKind kind, const ShortString& recipient, std::string_view message,
                     EchoRule echo)
{
    const auto [head, tail] = frameOf(kind, recipient);
    const size_t room = MessageTextRoom(size_t(head.length()) + tail.size(), size_t(CurrentNick.length()));
    // The comparison with the channel is exact: #Chat is not #chat.
    const bool toChannel = echo == EchoRule::OmitChannel && recipient == ChannelOf(form);
    // A message to a conversation is echoed there, also when it is not shown.
    TConversations& all = form.Conversations();
    TConversation* to = all.Find(recipient.view());
    for (const std::string_view piece : SplitMessage(message, room)) {
        const uint64_t number = SendQueue.NextNumber();
        if (!form.SendMsgToServer(head + piece + tail))
            continue;
        const LineString shown = toChannel ? LineString(piece) : LineString(recipient) + " :" + piece;
        TBigText& pane = to ? all.Pane(*to) : *form.BigText1;
        const int64_t echoFrom = pane.FirstSerial() + pane.Count();
        if (to)
            all.Write(*to, echoMarker(kind), shown, {speechOf(kind), CurrentNick.view(), piece, true});
        else
            form.AddDialogMsg(echoMarker(kind), shown);
        if (SendQueue.Holds(number))
            form.WaitingEchoes().Waiting(number, to ? to->Name : ShortString(), echoFrom,
                                         pane.FirstSerial() + pane.Count());
    }
}

bool RefusedWithoutConnection(TIRCForm& form)
{
    if (form.ConnectedToServer())
        return false;
    form.AddSystemMsg("*** Not sent: there is no connection to a server");
    return true;
}

void TIRCForm::Edit2KeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    // The conversation pages while the user types.
    constexpr int PageUpKeyCode = 33;
    constexpr int PageDownKeyCode = 34;
    if (Key == PageUpKeyCode || Key == PageDownKeyCode) {
        BigText1->DoScroll(1, Key == PageUpKeyCode ? 2 : 3, 0);
        Key = 0;
        return;
    }
    if (Key != EnterKeyCode) {
        if (MessageFieldKey(*this, Key))
            Key = 0;
        return;
    }
    if (sendTyped(*this, Edit2->text(), EchoRule::OmitChannel))
        Edit2->clear();
    // The Enter key has no further effect.
    Key = 0;
}

void TIRCForm::SendButtonClick(QObject*)
{
    if (sendTyped(*this, Edit2->text(), EchoRule::AlwaysRecipient))
        Edit2->clear();
}

void TIRCForm::AddFaceButtonClick(QObject*)
{
    // A line that is not sent stays as typed, without the face.
    if (sendTyped(*this, Edit2->text() + " " + FaceCB->currentText(), EchoRule::AlwaysRecipient))
        Edit2->clear();
}

void TIRCForm::Button1Click(QObject*)
{
    UserName->setText(Topic->currentText());
}
