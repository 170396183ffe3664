#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

// The web and chat addresses people write in a line of text, found apart
// from any window.

struct TFoundLink {
    qsizetype Start = 0;  // in the text's UTF-16 units
    qsizetype Length = 0;
    QUrl Url;             // what opening the link opens ("www." gains "http://")
    bool operator==(const TFoundLink&) const = default;
};

// The links of a text, in order: addresses starting with "http://",
// "https://", "irc://", "ircs://" (letter case ignored) or "www.", at the
// start of a word. A link runs to the next blank or control character;
// punctuation that ends a sentence, quotes and closing brackets without a
// matching opening one inside the link are left out of it. A scheme with
// nothing after it is no link.
QList<TFoundLink> FindLinks(QStringView text);
