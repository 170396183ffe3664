#include "LinkFinder.h"

#include <array>

namespace {

constexpr std::array<QStringView, 5> Starts = {u"http://", u"https://", u"irc://", u"ircs://", u"www."};

bool endsLink(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control || c == u'<' || c == u'>' || c == u'"';
}

// A link starts at the start of the text or after a character that cannot
// be part of a word ("xhttp://" is none, "(http://" is one).
bool startsWord(QStringView text, qsizetype at)
{
    return at == 0 || !(text[at - 1].isLetterOrNumber() || text[at - 1] == u'_' || text[at - 1] == u'/');
}

qsizetype startLength(QStringView rest)
{
    for (QStringView start : Starts)
        if (rest.startsWith(start, Qt::CaseInsensitive))
            return start.size();
    return 0;
}

// Leaves out what ends the sentence around the link: trailing punctuation
// and closing brackets that close nothing opened inside the link
// ("(see http://a/b_(c))" keeps "http://a/b_(c)").
qsizetype trimmedEnd(QStringView link)
{
    static constexpr QStringView Trailing = u".,;:!?'*";
    static constexpr std::array<std::pair<char16_t, char16_t>, 3> Brackets = {{{u'(', u')'}, {u'[', u']'}, {u'{', u'}'}}};
    qsizetype end = link.size();
    for (bool trimmed = true; trimmed && end > 0;) {
        trimmed = false;
        const QChar last = link[end - 1];
        if (Trailing.contains(last)) {
            --end;
            trimmed = true;
            continue;
        }
        for (auto [open, close] : Brackets) {
            if (last != close)
                continue;
            const QStringView inside = link.first(end);
            if (inside.count(QChar(close)) > inside.count(QChar(open))) {
                --end;
                trimmed = true;
            }
        }
    }
    return end;
}

} // namespace

QList<TFoundLink> FindLinks(QStringView text)
{
    QList<TFoundLink> links;
    // Every start has a '/' or a '.' in its first five characters: lines
    // without either are passed over at once.
    if (!text.contains(u'/') && !text.contains(u'.'))
        return links;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype head = startsWord(text, at) ? startLength(text.sliced(at)) : 0;
        if (head == 0) {
            ++at;
            continue;
        }
        qsizetype end = at + head;
        while (end < text.size() && !endsLink(text[end]))
            ++end;
        const qsizetype length = trimmedEnd(text.sliced(at, end - at));
        if (length > head) {
            const QString written = text.sliced(at, length).toString();
            const QUrl url(written.startsWith(u"www.", Qt::CaseInsensitive) ? QStringLiteral("http://") + written
                                                                            : written,
                           QUrl::TolerantMode);
            if (url.isValid())
                links.append({at, length, url});
        }
        at = end;
    }
    return links;
}
