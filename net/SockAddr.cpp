#include "Sockets.h"

#include <QNetworkInterface>

#include <algorithm>
#include <arpa/inet.h>

namespace {

// The interface a zone names: its number, or the interface of that name;
// 0 (none) for a zone that names no interface, which the connect refuses
// for an address that needs one.
uint32_t ScopeOf(const QString& zone)
{
    bool number = false;
    const uint32_t index = zone.toUInt(&number);
    return number ? index : uint32_t(QNetworkInterface::interfaceIndexFromName(zone));
}

} // namespace

TSockAddr SockAddrOf(const QHostAddress& address, uint16_t port)
{
    TSockAddr peer{};
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        peer.V6.sin6_family = AF_INET6;
        peer.V6.sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::copy(std::begin(bytes.c), std::end(bytes.c), peer.V6.sin6_addr.s6_addr);
        peer.V6.sin6_scope_id = address.scopeId().isEmpty() ? 0 : ScopeOf(address.scopeId());
    } else {
        peer.V4.sin_family = AF_INET;
        peer.V4.sin_port = htons(port);
        peer.V4.sin_addr.s_addr = htonl(address.toIPv4Address());
    }
    return peer;
}

socklen_t SockAddrLength(const TSockAddr& address)
{
    return address.Any.sa_family == AF_INET6 ? sizeof address.V6 : sizeof address.V4;
}
