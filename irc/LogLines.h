#pragma once

#include <QByteArray>
#include <string_view>

// What a conversation log keeps of a line: plain UTF-8 text of one line
// (formatting codes and control bytes left out, text that is no UTF-8
// read as Latin-1, as the panes read it), without the date and time the
// log puts before it.

enum class TSpeech { Message, Action, Notice };

// A message of the conversation: how it was said, by whom, and the words
// as they came or went, formatting included.
struct TSaid {
    TSpeech How = TSpeech::Message;
    std::string_view Who;
    std::string_view Words;
    // The user's own line: its secrets are hidden (SecretHidden).
    bool Own = false;
};

// Appends "<bob> words", "* bob waves" or "-bob- words" to `to`.
void AppendLogLine(QByteArray& to, const TSaid& said);
// Appends an event as its pane line reads ("*** bob changes the topic to ...").
void AppendLogEvent(QByteArray& to, std::string_view text);

// The words of the user's own message with what a password could be in
// them hidden: a line to the network's services that logs in, registers
// or takes a nick back (IDENTIFY, ID, REGISTER, GHOST, RECOVER, RELEASE,
// REGAIN, GROUP, DROP, AUTH, LOGIN, SETPASS, SET PASSWORD, in any letter
// case) keeps its command words, and all that follows them reads
// HiddenSecret. Other words come back as they are.
constexpr std::string_view HiddenSecret = "********";
QByteArray SecretHidden(const QByteArray& words);
