#pragma once

#include "app/Irc.h"
#include "tests/e2e/PeerClient.h"

#include <gtest/gtest.h>
#include <QRadioButton>

#include <vector>

// Messages typed longer than one wire line, of the kinds that are split, and
// the check that another client receives each whole: its pieces joined give
// the typed text byte for byte and no relayed line passes 512 bytes.
struct TTypedLongMessage {
    QRadioButton* kind;
    QString text;
    QByteArray head; // before each piece, after the sender's prefix
    QByteArray tail;
};

// None ends in a blank: the server drops the blanks at a line's end.
inline std::vector<TTypedLongMessage> TypedLongMessages(const QByteArray& recipient)
{
    const QString words = QString("lorem ipsum ").repeated(50);
    const QString accents = QString::fromUtf8("\xc3\xa7" "a va? \xe2\x82\xac ").repeated(200);
    const QByteArray privmsg = " PRIVMSG " + recipient + " :";
    return {
        {IRCForm->SayRB, words.left(449) + "!", privmsg, ""},
        {IRCForm->SayRB, accents.left(1500), privmsg, ""},
        {IRCForm->ActionRB, words.left(599) + "!", privmsg + "\x01" "ACTION ", "\x01"},
    };
}

// Reads the pieces of one message from ann at the peer; pieces counts them.
inline void ExpectArrivesWhole(e2e::PeerClient& peer, const TTypedLongMessage& typed, int waitMs, int& pieces)
{
    const QByteArray text = typed.text.toUtf8();
    QByteArray joined;
    pieces = 0;
    while (joined.size() < text.size()) {
        const std::optional<QByteArray> line = peer.WaitForLine(
            [&](const QByteArray& l) { return l.startsWith(":ann!") && l.contains(typed.head); }, waitMs);
        ASSERT_TRUE(line.has_value()) << pieces << " pieces, " << joined.size() << " of " << text.size() << " bytes";
        EXPECT_LE(line->size() + 2, 512) << line->toStdString();
        ASSERT_TRUE(line->endsWith(typed.tail));
        const qsizetype start = line->indexOf(typed.head) + typed.head.size();
        joined += line->mid(start, line->size() - start - typed.tail.size());
        ++pieces;
    }
    EXPECT_EQ(joined, text) << pieces << " pieces";
}
