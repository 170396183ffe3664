#pragma once

// Server traffic as the socket hands it to the main window: reads of up to
// 255 bytes, each one event of the loop.
#include "app/Irc.h"

#include <QCoreApplication>
#include <string_view>
#include <vector>

inline std::vector<ShortString> SocketReads(std::string_view bytes)
{
    std::vector<ShortString> reads;
    for (size_t at = 0; at < bytes.size(); at += ShortString::MaxLength)
        reads.emplace_back(bytes.substr(at, ShortString::MaxLength));
    return reads;
}

// The pending layout and paints run after each read, as before the next one.
inline void ReceiveReads(const std::vector<ShortString>& reads)
{
    for (const ShortString& read : reads) {
        IRCForm->ReceiveChunk(read);
        QCoreApplication::processEvents();
    }
}
