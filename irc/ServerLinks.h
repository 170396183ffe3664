#pragma once

#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

// Chat links ("irc://host[:port]/channel", "ircs://...") in what people
// write: a link to the server the program is connected to names a channel
// to join there instead of a program to start.

// The channel a link names when it leads to `host` (letter case ignored)
// and, when it gives a port, to `port`: "#chat" for ".../#chat" (the '#'
// starts the link's fragment), ".../chat", ".../%23chat" alike; a name
// that already starts with a channel prefix keeps it. Nothing for other
// links, other servers and links without a channel.
std::optional<QString> ChannelOfServerLink(const QUrl& link, const QString& host, uint16_t port);
