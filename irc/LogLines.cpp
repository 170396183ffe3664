#include "LogLines.h"

#include "irc/PaneRows.h"
#include "platform/ShortString.h"

#include <QList>
#include <algorithm>
#include <array>

namespace {

bool isControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// The text as the pane shows it, in UTF-8, on one line, appended to `to`.
void appendPlain(QByteArray& to, std::string_view text)
{
    // Most lines are plain text already: they are taken as they are.
    const QByteArrayView bytes(text.data(), qsizetype(text.size()));
    const bool plainAscii = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    if (plainAscii || (std::none_of(text.begin(), text.end(), isControl) && bytes.isValidUtf8())) {
        to.append(bytes);
        return;
    }
    const LineString shown = WithoutFormatting(text);
    QByteArray utf8 = DecodeReceived(shown.view()).toUtf8();
    // A control byte is never part of a longer UTF-8 sequence; a line
    // break would begin a line of the log that no one wrote.
    utf8.removeIf(isControl);
    to.append(utf8);
}

// The commands to services whose words after them may hold a password.
constexpr std::array<std::string_view, 12> SecretCommands{
    "IDENTIFY", "ID", "REGISTER", "GHOST", "RECOVER", "RELEASE", "REGAIN", "GROUP", "DROP", "AUTH", "LOGIN", "SETPASS"};

bool isWord(const QByteArray& word, std::string_view command)
{
    return word.compare(QByteArrayView(command.data(), qsizetype(command.size())), Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray SecretHidden(const QByteArray& words)
{
    const QList<QByteArray> parts = words.trimmed().split(' ');
    qsizetype commandWords = 0;
    for (const std::string_view command : SecretCommands)
        if (isWord(parts[0], command))
            commandWords = 1;
    if (parts.size() > 1 && isWord(parts[0], "SET") && isWord(parts[1], "PASSWORD"))
        commandWords = 2;
    if (commandWords == 0)
        return words;
    QByteArray hidden = parts.mid(0, commandWords).join(' ');
    if (parts.size() > commandWords)
        hidden += " " + QByteArray(HiddenSecret.data(), qsizetype(HiddenSecret.size()));
    return hidden;
}

void AppendLogLine(QByteArray& to, const TSaid& said)
{
    switch (said.How) {
    case TSpeech::Action:
        to.append("* ");
        appendPlain(to, said.Who);
        to.append(' ');
        break;
    case TSpeech::Notice:
        to.append('-');
        appendPlain(to, said.Who);
        to.append("- ");
        break;
    case TSpeech::Message:
        to.append('<');
        appendPlain(to, said.Who);
        to.append("> ");
        break;
    }
    if (said.Own) {
        QByteArray words;
        appendPlain(words, said.Words);
        to.append(SecretHidden(words));
    } else {
        appendPlain(to, said.Words);
    }
}

void AppendLogEvent(QByteArray& to, std::string_view text)
{
    appendPlain(to, text);
}
