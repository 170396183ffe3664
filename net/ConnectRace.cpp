/*
 * Tries a host's addresses as overlapping non-blocking connects until one completes. startNext
 * opens one attempt and its outcome goes to won or failed, either at once or through attemptDone
 * when the socket turns writable; failed leads back into startNext. The attempts list holds the
 * handles the race still owns, so the winner's leaves it before being passed on.
 */
#include "ConnectRace.h"

#include "Sockets.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

// With A and B of one family and C of the other, listed A, B, C, the result is A, C, B; once the
// shorter list runs out, the rest follow in sequence.
QList<QHostAddress> InterleaveFamilies(const QList<QHostAddress>& addresses)
{
    if (addresses.isEmpty())
        return {};
    const auto first = addresses.front().protocol();
    QList<QHostAddress> preferred, other, order;
    for (const QHostAddress& address : addresses)
        (address.protocol() == first ? preferred : other).push_back(address);
    for (qsizetype i = 0; i < std::max(preferred.size(), other.size()); ++i) {
        if (i < preferred.size())
            order.push_back(preferred[i]);
        if (i < other.size())
            order.push_back(other[i]);
    }
    return order;
}

TConnectRace::TConnectRace(QList<QHostAddress> addresses, uint16_t port, TWon won, TLost lost)
    : addresses(InterleaveFamilies(addresses)), port(port), onWon(std::move(won)), onLost(std::move(lost))
{
    nextAttempt.setSingleShot(true);
    nextAttempt.setTimerType(Qt::PreciseTimer);
    connect(&nextAttempt, &QTimer::timeout, this, &TConnectRace::startNext);
}

TConnectRace::~TConnectRace()
{
    for (Attempt& attempt : attempts) {
        // The notifier goes first, so that it is not left watching a closed descriptor.
        attempt.done.reset();
        ::close(attempt.handle);
    }
}

void TConnectRace::Start()
{
    startNext();
}

void TConnectRace::startNext()
{
    if (next >= addresses.size()) {
        // Running out of addresses is not yet a loss: an attempt under way can still win, and if
        // it fails, failed comes back here.
        if (attempts.empty())
            onLost(lastError);
        return;
    }
    const QHostAddress address = addresses[next++];
    const TSockAddr peer = SockAddrOf(address, port);
    const int handle = ::socket(peer.Any.sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        failed(errno);
        return;
    }
    if (::connect(handle, &peer.Any, SockAddrLength(peer)) == 0) {
        attempts.push_back({handle, address, nullptr});
        won(attempts.size() - 1);
        return;
    }
    if (errno != EINPROGRESS) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        ::close(handle);
        failed(error);
        return;
    }
    auto done = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Write);
    connect(done.get(), &QSocketNotifier::activated, this, [this, handle] { attemptDone(handle); });
    attempts.push_back({handle, address, std::move(done)});
    // The next address is tried if this one keeps silent.
    nextAttempt.start(AttemptDelayMs);
}

void TConnectRace::attemptDone(int handle)
{
    const auto found = std::find_if(attempts.begin(), attempts.end(), [handle](const Attempt& a) { return a.handle == handle; });
    if (found == attempts.end())
        return;
    // Writable means the connect is over, not that it succeeded; SO_ERROR holds the result, 0 for
    // success.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error == 0) {
        won(size_t(found - attempts.begin()));
        return;
    }
    ::close(handle);
    attempts.erase(found);
    failed(error);
}

void TConnectRace::failed(int error)
{
    // A failed attempt makes way for the next at once.
    lastError = WinSockError(error);
    nextAttempt.stop();
    startNext();
}

void TConnectRace::won(size_t index)
{
    nextAttempt.stop();
    // Copied before the erase destroys the entry; once it is gone, the destructor no longer closes
    // the winning handle.
    const int handle = attempts[index].handle;
    const QHostAddress address = attempts[index].address;
    attempts.erase(attempts.begin() + qsizetype(index));
    onWon(handle, address);
}
