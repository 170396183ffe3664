// Other clients' "/version", "/ping", "/time" and "/clientinfo" of this
// client: the standard answers, at most one a second, so that a flood of
// requests cannot make the program flood the server (which would close
// the connection).
#include "Ctcp.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/Protocol.h"

#include <QDateTime>
#include <QLocale>

#include <optional>

namespace {

// Byte 1, around every request and answer.
constexpr std::string_view Delimiter = "\x01";
constexpr auto AnswerInterval = std::chrono::seconds(1);

struct Request {
    std::string_view word;
    std::string_view rest; // what follows the word, its leading blank included
};

std::optional<Request> requestIn(std::string_view text)
{
    if (text.size() < 3 || !text.starts_with(Delimiter) || !text.ends_with(Delimiter))
        return std::nullopt;
    const std::string_view body = text.substr(1, text.size() - 2);
    const std::string_view word = body.substr(0, body.find(' '));
    if (word.empty())
        return std::nullopt;
    return Request{word, body.substr(word.size())};
}

// What follows the word in the answer (its leading blank included), or
// nothing for a request the program does not answer.
std::optional<LineString> answerTo(const Request& request)
{
    if (request.word == "VERSION")
        return LineString(" Chatova 1.0");
    if (request.word == "PING")
        return LineString(request.rest);
    if (request.word == "TIME")
        return " " + LineString::fromQString(QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat));
    if (request.word == "CLIENTINFO")
        return LineString(" ACTION CLIENTINFO PING TIME VERSION");
    return std::nullopt;
}

// The answer, its argument cut on a whole character where the line would
// overflow, so that the closing byte 1 always goes out.
ShortString noticeLine(const LineString& nick, std::string_view word, const LineString& content)
{
    const ShortString head = "NOTICE " + nick + " :" + Delimiter + word;
    const size_t used = size_t(head.length()) + Delimiter.size();
    const size_t room = used < MaxCommandText ? MaxCommandText - used : 0;
    return head + Utf8Cut(content.view(), room) + Delimiter;
}

} // namespace

bool AnswerClientRequest(TIRCForm& form, const LineString& nick, std::string_view text)
{
    const std::optional<Request> request = requestIn(text);
    if (!request)
        return false;
    form.AddSystemMsg("[" + nick + "] asks " + request->word);
    const std::optional<LineString> content = answerTo(*request);
    const auto now = std::chrono::steady_clock::now();
    if (!content || now < NextCtcpAnswer)
        return true;
    NextCtcpAnswer = now + AnswerInterval;
    form.SendMsgToServer(noticeLine(nick, request->word, *content));
    return true;
}
