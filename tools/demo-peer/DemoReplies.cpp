/*
 * Chooses the demo peer's answer by testing the trimmed line against fixed patterns in order, the
 * first match winning, and keeps no state between calls.
 */
#include "DemoReplies.h"

namespace {

// Expects text already in lower case. A greeting has to be the whole text or be followed by a
// space or comma: "hi, all" matches, "history" does not.
bool mentionsGreeting(const QByteArray& lower)
{
    for (const char* word : {"hello", "hi", "hey", "good morning", "good evening"})
        if (lower == word || lower.startsWith(QByteArray(word) + ' ') || lower.startsWith(QByteArray(word) + ','))
            return true;
    return false;
}

} // namespace

QByteArray ReplyTo(const QByteArray& nick, const QByteArray& text)
{
    const QByteArray said = text.trimmed();
    if (said.isEmpty())
        return {};
    // A CTCP action ("/me waves") arrives wrapped in \x01ACTION ... \x01.
    if (said.startsWith("\x01" "ACTION ")) {
        // 8 is the length of the \x01 and "ACTION " together; the closing \x01 is removed if
        // present, leaving "waves".
        QByteArray action = said.mid(8);
        if (action.endsWith('\x01'))
            action.chop(1);
        return "\x01" "ACTION smiles at " + nick + " (" + action + ")\x01";
    }
    if (said.startsWith('\x01'))
        return {}; // other client-to-client queries are not answered
    const QByteArray lower = said.toLower();
    if (mentionsGreeting(lower))
        return "Hello " + nick + "! Nice to meet you on this little server.";
    // Matches anywhere in the line, so "goodbye" counts too.
    if (lower.contains("bye"))
        return "Goodbye " + nick + ", come back soon.";
    if (lower.contains("help"))
        return nick + ": just type in the line at the bottom and press Enter; I answer everything said in #chat.";
    if (said.endsWith('?'))
        return "Good question, " + nick + ". I am only the demo peer, but I heard you: \"" + said + "\"";
    return nick + ": you said \"" + said + "\" (" + QByteArray::number(said.size()) + " characters).";
}

QByteArray GreetingFor(const QByteArray& nick)
{
    return "Welcome to #chat, " + nick + "! I am the demo peer; say something and I will answer.";
}
