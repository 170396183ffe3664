#pragma once

#include <QByteArray>

// What the demo peer says back. Each function returns the text of one
// message, or an empty text when the peer keeps quiet.

// To a line said in the channel (or privately) by someone else.
QByteArray ReplyTo(const QByteArray& nick, const QByteArray& text);
// To someone who joined the channel.
QByteArray GreetingFor(const QByteArray& nick);
