/*
 * Completes the word before the cursor and steps through its matches on repeated calls. A first
 * call finds the word, collects the matches and keeps the untouched text; each result is built
 * from that text by completed, so a new match replaces the earlier one instead of extending it.
 */
#include "NickCompletion.h"

#include <QStringView>

auto TNickCompletion::completed(const QString& match) const -> Result
{
    const bool addressed = wordStart == 0 && !match.startsWith(u'#');
    const QString after = before.mid(wordEnd);
    // A blank already there after the word serves as the one that follows it.
    const bool blankFollows = after.startsWith(u' ');
    // At the line's start "an" becomes "ann: " with the cursor at 5; "an hi" becomes "ann: hi",
    // also 5, past the blank already there.
    const QString inserted = match + (addressed ? QStringLiteral(":") : QString()) + (blankFollows ? "" : " ");
    return {before.left(wordStart) + inserted + after, int(wordStart + inserted.size()) + (blankFollows ? 1 : 0)};
}

std::optional<TNickCompletion::Result> TNickCompletion::Complete(const QString& text, int cursor,
                                                                 const QStringList& nicks,
                                                                 const QStringList& channels)
{
    // Typing or moving the cursor makes these differ, and a new word is then looked up.
    const bool repeated = last && last->text == text && last->cursor == cursor && !matches.isEmpty();
    if (!repeated) {
        last.reset();
        cursor = qBound(0, cursor, int(text.size()));
        int start = cursor;
        while (start > 0 && text[start - 1] != u' ')
            --start;
        const QStringView word = QStringView(text).mid(start, cursor - start);
        if (word.isEmpty())
            return std::nullopt;
        matches.clear();
        for (const QString& name : word.startsWith(u'#') ? channels : nicks)
            if (name.startsWith(word, Qt::CaseInsensitive) && !matches.contains(name))
                matches << name;
        if (matches.isEmpty())
            return std::nullopt;
        matches.sort(Qt::CaseInsensitive);
        before = text;
        wordStart = start;
        wordEnd = cursor;
        next = 0;
    }
    last = completed(matches[next]);
    // After the last match comes the first; a single match is offered again.
    next = (next + 1) % int(matches.size());
    return last;
}
