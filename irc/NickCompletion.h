#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Tab in the message field: the word before the cursor completed from the
// nicks of the shown channel, or from the joined channels when it begins
// with "#". Letter case is ignored; the matches are taken in alphabetical
// order. A nick completed at the start of the line is followed by ": " (to
// address its owner), anything else by a blank. Tab again, before anything
// else changes the field, puts the next match in its place, round the end.
class TNickCompletion {
public:
    struct Result {
        QString text;
        int cursor = 0;
    };

    // The field after Tab, or nothing when no name matches the word.
    std::optional<Result> Complete(const QString& text, int cursor, const QStringList& nicks,
                                   const QStringList& channels);

private:
    Result completed(const QString& match) const;

    // The field as the word was taken from it, and the completions offered.
    QString before;
    int wordStart = 0;
    int wordEnd = 0;
    QStringList matches;
    int next = 0;
    std::optional<Result> last;
};
