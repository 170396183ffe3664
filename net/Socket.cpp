#include "Sockets.h"

#include "Module.h"
#include "SockWindow.h"
#include "TlsSession.h"
#include "ConnectRace.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int16_t WouldBlock = 10035;

ESockError Failure(const ShortString& text)
{
    return ESockError(text.toQString());
}

} // namespace

uint16_t AsyncSelectMask(TAsyncOptions options)
{
    uint16_t mask = FD_CONNECT | FD_CLOSE;
    if (options & csoRead)
        mask |= FD_READ;
    if (options & csoWrite)
        mask |= FD_WRITE;
    if (options & csoOOB)
        mask |= FD_OOB;
    return mask;
}

TSocket::TSocket(TSockCtrl* owner) : TSocket(owner, false) {}

TSocket::~TSocket() = default;

void TSocket::StopSearching()
{
    lookup.reset();
    race.reset();
}

TSocket::TSocket(TSockCtrl* owner, bool secure) : owner(owner), secure(secure)
{
    sockAddr.V4.sin_family = AF_INET;
}

ShortString TSocket::SecureProtocol() const
{
    return tls && tls->Established() ? tls->Protocol() : ShortString();
}

TServerCertificate TSocket::ServerCertificate() const
{
    return tls ? tls->ServerCertificate() : closedCertificate;
}

void TSocket::Open(ShortString& Host, ShortString& Address, ShortString& Service, uint16_t Port, TAsyncOptions Options)
{
    if (!SocketsStarted())
        throw Failure("WINSOCK not started");
    if (connected)
        throw Failure("Can't open an open socket");
    // An IPv6 address given as Address needs a handle of its family. A
    // host's addresses are connected from handles of their own, and the one
    // that connects takes this one's place.
    const QHostAddress given = Host.isEmpty() ? QHostAddress(Address.toQString()) : QHostAddress();
    const bool v6 = given.protocol() == QAbstractSocket::IPv6Protocol;
    handle = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0) {
        handle = INVALID_SOCKET;
        throw Failure("Can't create new socket");
    }
    owner->Window()->Adopt(handle);
    owner->Info(siLookup);
    options = Options;

    // The time-out covers the lookups first, then the connect.
    owner->StartTimeOut();
    if (Host.isEmpty() && Address.isEmpty())
        throw Failure("No address specified");
    const uint16_t port = Service.isEmpty() ? Port : owner->LookupService(Service);
    if (Host.isEmpty()) {
        if (v6) {
            sockAddr = SockAddrOf(given, port);
        } else {
            // A text that is no dotted address gives the parser's failure
            // value, all bits set; the connect then reports the error.
            sockAddr = SockAddrOf(QHostAddress(QHostAddress::AnyIPv4), port);
            sockAddr.V4.sin_addr.s_addr = Address == "0.0.0.0" ? 0 : ::inet_addr(std::string(Address.view()).c_str());
        }
        connectTo(Address);
        return;
    }
    // An address literal needs no resolver.
    if (const QHostAddress literal(Host.toQString()); !literal.isNull()) {
        hostFound({literal}, port, Host, Address);
        return;
    }
    // The answer comes through the event loop: the window stays alive
    // while the resolver takes its time.
    lookup = std::make_unique<QObject>();
    owner->LookupHost(Host, lookup.get(), [this, port, host = Host, &Address](const QList<QHostAddress>& found) {
        hostFound(found, port, host, Address);
    });
}

void TSocket::hostFound(const QList<QHostAddress>& found, uint16_t port, const ShortString& host, ShortString& address)
{
    if (found.isEmpty()) {
        // Ends as a connect that failed, so that whoever handles those
        // (the reconnecting window, say) handles this one too. The lookup
        // is not destroyed while its answer is being delivered.
        if (lookup)
            lookup.release()->deleteLater();
        owner->HandleNotification({handle, FD_CONNECT, 0, "Can't find host " + host});
        return;
    }
    owner->StopTimeOut();
    owner->StartTimeOut();
    owner->Info(siConnecting);
    // Every address is tried until one connects; the handle of the winner
    // takes the place of the one Open made, so Handle stays what it was.
    race = std::make_unique<TConnectRace>(
        found, port,
        [this, port, host, &address](int winner, const QHostAddress& peer) {
            race.release()->deleteLater();
            ::dup3(winner, handle, O_CLOEXEC);
            ::close(winner);
            address = ShortString::fromQString(peer.toString());
            sockAddr = SockAddrOf(peer, port);
            BeforeConnect();
            // The server is verified against the name the user asked for.
            if (secure)
                startTls(host);
            owner->Window()->Select(handle, AsyncSelectMask(options), tls);
            owner->Window()->ConnectStarted(handle);
        },
        [this](int16_t error) {
            race.release()->deleteLater();
            // Ends as a connect that failed.
            owner->HandleNotification({handle, FD_CONNECT, uint16_t(error)});
        });
    race->Start();
}

void TSocket::startTls(const ShortString& peerName)
{
    tls = std::make_shared<TTlsSession>(handle, peerName, owner->ClientCertificate());
    tls->SetPinnedCertificate(owner->PinnedCertificate());
}

void TSocket::connectTo(const ShortString& peerName)
{
    owner->StopTimeOut();
    BeforeConnect();
    // The server is verified against the name the user asked for.
    if (secure)
        startTls(peerName);
    TSockWindow* window = owner->Window();
    window->Select(handle, AsyncSelectMask(options), tls);
    owner->StartTimeOut();
    owner->Info(siConnecting);

    if (::connect(handle, &sockAddr.Any, SockAddrLength(sockAddr)) == 0 || errno == EINPROGRESS) {
        window->ConnectStarted(handle);
        return;
    }
    // A connect that fails with EAGAIN found no free local port; that is
    // not a connect under way.
    int16_t code = errno == EAGAIN ? WinSockError(ENOBUFS) : WinSockError(errno);
    if (handle != INVALID_SOCKET)
        Close();
    throw Failure("Open failed: " + ErrorInWords(code));
}

void TSocket::Close()
{
    if (!SocketsStarted() || handle == INVALID_SOCKET)
        return;
    connected = false;
    StopSearching();
    if (tls) {
        tls->Shutdown();
        closedCertificate = tls->ServerCertificate();
    }
    owner->Window()->Forget(handle);
    ::close(handle);
    tls.reset();
    handle = INVALID_SOCKET;
    lastSent = 0;
    owner->SocketClosed(this);
}

void TSocket::Finish(int waitMs)
{
    if (!SocketsStarted() || handle == INVALID_SOCKET)
        return;
    const QDeadlineTimer deadline(waitMs);
    while (connected && dropInput(deadline)) {
        // TLS keeps records of its own that wait for room in the socket.
        const bool backlog = tls && tls->Backlog();
        pollfd waiting{handle, short(backlog ? POLLIN | POLLOUT : POLLIN), 0};
        const int ready = ::poll(&waiting, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        if (backlog && (waiting.revents & POLLOUT) && tls->Flush() == TTlsSession::TFlush::Failed)
            break;
    }
    Close();
}

bool TSocket::dropInput(const QDeadlineTimer& deadline)
{
    char dropped[4096];
    // A peer that keeps sending is not read for ever.
    if (!tls) {
        while (!deadline.hasExpired()) {
            const ssize_t received = ::recv(handle, dropped, sizeof dropped, 0);
            if (received > 0 || (received < 0 && errno == EINTR))
                continue;
            return received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
        return false;
    }
    while (!deadline.hasExpired()) {
        switch (tls->Waiting()) {
        case TTlsSession::TInput::Data:
            if (tls->Read(dropped, sizeof dropped) < 0)
                return false;
            break;
        case TTlsSession::TInput::Nothing:
            return true;
        case TTlsSession::TInput::Closed:
        case TTlsSession::TInput::Broken:
            return false;
        }
    }
    return false;
}

int16_t TSocket::Send(const void* buffer, int16_t count)
{
    if (handle == INVALID_SOCKET || !connected)
        return 0;
    // A secure socket sends nothing in the clear, whatever state it is in.
    if (secure)
        return tls ? sendSecure(buffer, count) : 0;
    // A peer that has gone must not kill the program with SIGPIPE.
    ssize_t sent = ::send(handle, buffer, count > 0 ? size_t(count) : 0, MSG_NOSIGNAL);
    if (sent > 0)
        return int16_t(sent);
    if (sent < 0) {
        if (WinSockError(errno) == WouldBlock)
            owner->Window()->SendBlocked(handle);
        else
            Close();
    }
    return 0;
}

int16_t TSocket::Receive(void* buffer, int16_t capacity)
{
    if (!connected)
        return 0;
    if (handle == INVALID_SOCKET)
        throw Failure("Socket not open");
    if (tls)
        return receiveSecure(buffer, capacity);
    ssize_t received = ::recv(handle, buffer, capacity > 0 ? size_t(capacity) : 0, 0);
    if (received < 0 && WinSockError(errno) != WouldBlock) {
        Close();
        throw Failure("Recv error");
    }
    owner->Window()->Received(handle);
    return received > 0 ? int16_t(received) : 0;
}

int16_t TSocket::sendSecure(const void* buffer, int16_t count)
{
    const int taken = tls->Write(buffer, count);
    if (taken == 0 && count > 0) {
        owner->Window()->SendBlocked(handle);
        return 0;
    }
    const TTlsSession::TFlush flushed = taken < 0 ? TTlsSession::TFlush::Failed : tls->Flush();
    if (flushed == TTlsSession::TFlush::Failed) {
        Close();
        return 0;
    }
    if (flushed == TTlsSession::TFlush::Blocked)
        owner->Window()->OutputWaiting(handle);
    return int16_t(taken);
}

int16_t TSocket::receiveSecure(void* buffer, int16_t capacity)
{
    const int received = tls->Read(buffer, capacity);
    if (received < 0) {
        Close();
        throw Failure("Recv error");
    }
    owner->Window()->Received(handle);
    return int16_t(received);
}

ShortString TSocket::ReceiveText()
{
    char bytes[ShortString::MaxLength];
    int16_t count = Receive(bytes, ShortString::MaxLength);
    return ShortString(std::string_view(bytes, size_t(count)));
}

void TSocket::SendText(const ShortString& text)
{
    lastSent = Send(text.data(), int16_t(text.length()));
}
