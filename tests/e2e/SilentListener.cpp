/*
 * Listens on a loopback port without accepting and opens connects to it until one does not
 * complete in time. The constructor does this work through connectWithin; the sockets it opened
 * stay in fillers until the destructor closes them.
 */
#include "SilentListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace e2e {

namespace {

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Starts a connect; the socket, and whether it completed within waitMs.
std::pair<int, bool> connectWithin(quint16 port, int waitMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {-1, false};
    const sockaddr_in address = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return {fd, true};
    // On a non-blocking socket EINPROGRESS means the handshake is under way; poll then waits for
    // its end.
    if (errno != EINPROGRESS)
        return {fd, false};
    pollfd waiting{fd, POLLOUT, 0};
    return {fd, ::poll(&waiting, 1, waitMs) == 1};
}

} // namespace

SilentListener::SilentListener()
{
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 0) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    // Binding to port 0 let the kernel choose the port, which getsockname read back.
    port = ntohs(address.sin_port);
    // Fill the accept queue; once a connect stays pending it is full.
    for (int i = 0; i < 8; ++i) {
        // Linux completes one connect even with a backlog of 0, so normally the first pass
        // completes and the second waits out its 200 ms and sets ready.
        auto [fd, completed] = connectWithin(port, 200);
        if (fd >= 0)
            fillers.push_back(fd);
        if (!completed) {
            ready = true;
            return;
        }
    }
}

SilentListener::~SilentListener()
{
    for (int fd : fillers)
        ::close(fd);
    if (listener >= 0)
        ::close(listener);
}

} // namespace e2e
