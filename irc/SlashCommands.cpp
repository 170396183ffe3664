// The slash commands of the message field. Each does what its button or
// menu command does, through the same handler where there is one.
#include "SlashCommands.h"

#include "ChannelActions.h"
#include "app/Irc.h"

#include <QByteArray>
#include <array>
#include <string_view>

namespace {

// What a command takes after its word.
enum class Argument {
    Word,         // exactly one word
    OptionalWord, // one word or nothing
    Text,         // any text, not empty
    OptionalText, // any text or nothing
    TargetText,   // a word, then a text that is not empty
};

struct Command {
    std::string_view name;
    Argument argument;
    const char* usage;
    void (*run)(TIRCForm& form, std::string_view argument, EchoRule echo);
};

// The first word of text and the rest after the blanks that follow it.
std::pair<std::string_view, std::string_view> firstWord(std::string_view text)
{
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return {text, text.substr(text.size())};
    std::string_view rest = text.substr(blank + 1);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    return {text.substr(0, blank), rest};
}

std::string_view withoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool fits(Argument form, std::string_view argument)
{
    const bool oneWord = argument.find(' ') == std::string_view::npos;
    switch (form) {
    case Argument::Word:
        return !argument.empty() && oneWord;
    case Argument::OptionalWord:
        return oneWord;
    case Argument::Text:
        return !argument.empty();
    case Argument::OptionalText:
        return true;
    case Argument::TargetText:
        return !firstWord(argument).second.empty();
    }
    return false;
}

ShortString recipientOf(const TIRCForm& form)
{
    return ShortString::fromQString(form.UserName->text());
}

void sendToTarget(TIRCForm& form, MessageKind kind, std::string_view argument)
{
    const auto [target, text] = firstWord(argument);
    // Echoed as the Send button does: the target is always written.
    SendChatMessage(form, kind, ShortString(target), text, EchoRule::AlwaysRecipient);
}

const std::array<Command, 10> commands{{
    {"join", Argument::Word, "Usage: /join #channel",
     [](TIRCForm& form, std::string_view channel, EchoRule) {
         form.Topic->setEditText(ShortString(channel).toQString());
         form.JoinButtonClick();
     }},
    {"part", Argument::OptionalWord, "Usage: /part [#channel]",
     [](TIRCForm& form, std::string_view channel, EchoRule) {
         if (!channel.empty())
             form.Topic->setEditText(ShortString(channel).toQString());
         form.LeaveButtonClick();
     }},
    {"topic", Argument::OptionalText, "Usage: /topic [new topic]",
     [](TIRCForm& form, std::string_view topic, EchoRule) { SendTopic(form, ShortString(topic)); }},
    // The nick in use changes when the server confirms the new one, so a
    // refused nick leaves it as it is.
    {"nick", Argument::Word, "Usage: /nick newnick",
     [](TIRCForm& form, std::string_view nick, EchoRule) { form.SendMsgToServer("NICK " + ShortString(nick)); }},
    {"whois", Argument::Word, "Usage: /whois nick",
     [](TIRCForm& form, std::string_view nick, EchoRule) { AskWhois(form, ShortString(nick)); }},
    {"me", Argument::Text, "Usage: /me action",
     [](TIRCForm& form, std::string_view action, EchoRule echo) {
         SendChatMessage(form, MessageKind::Action, recipientOf(form), action, echo);
     }},
    {"msg", Argument::TargetText, "Usage: /msg nick-or-channel message",
     [](TIRCForm& form, std::string_view argument, EchoRule) { sendToTarget(form, MessageKind::Say, argument); }},
    {"notice", Argument::TargetText, "Usage: /notice nick-or-channel message",
     [](TIRCForm& form, std::string_view argument, EchoRule) {
         sendToTarget(form, MessageKind::Notice, argument);
     }},
    // Sent as typed, the way the debug box sends a raw line.
    {"quote", Argument::Text, "Usage: /quote raw IRC line",
     [](TIRCForm& form, std::string_view line, EchoRule) { form.AnalystUserInput(ShortString(line)); }},
    {"quit", Argument::OptionalText, "Usage: /quit [reason]",
     [](TIRCForm& form, std::string_view reason, EchoRule) {
         // The server takes the first QUIT, the one with the reason.
         if (!reason.empty())
             form.SendMsgToServer("QUIT :" + ShortString(reason));
         form.Disconnect1Click();
     }},
}};

const Command* commandNamed(std::string_view word)
{
    const QByteArray lower = QByteArray(word.data(), qsizetype(word.size())).toLower();
    for (const Command& command : commands)
        if (std::string_view(lower.constData(), size_t(lower.size())) == command.name)
            return &command;
    return nullptr;
}

} // namespace

TSlashResult RunSlashCommand(TIRCForm& form, std::string& text, EchoRule echo)
{
    if (text.empty() || text[0] != '/')
        return TSlashResult::Message;
    if (text.size() > 1 && text[1] == '/') {
        text.erase(0, 1);
        return TSlashResult::Message;
    }
    const auto [word, rest] = firstWord(std::string_view(text).substr(1));
    const Command* command = commandNamed(word);
    if (!command) {
        form.AddSystemMsg("Unknown command /" + ShortString(word));
        return TSlashResult::Done;
    }
    const bool wordArgument = command->argument == Argument::Word || command->argument == Argument::OptionalWord;
    const std::string_view argument = wordArgument ? withoutTrailingBlanks(rest) : rest;
    if (!fits(command->argument, argument)) {
        form.AddSystemMsg(command->usage);
        return TSlashResult::Done;
    }
    // Every command sends: without a connection it would only seem to work.
    if (RefusedWithoutConnection(form))
        return TSlashResult::NotSent;
    command->run(form, argument, echo);
    return TSlashResult::Done;
}
