#pragma once

// The socket module: form components that open one TCP connection each and
// report its network events as component events on the user-interface
// thread, a one-second time-out service shared by every component, and the
// Windows Sockets error names that failure messages use.

#include "ClientCertificate.h"
#include "ServerTrust.h"
#include "platform/Exception.h"
#include "platform/ShortString.h"

#include <QFlags>
#include <QHostAddress>
#include <QList>
#include <QObject>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <memory>

class QDeadlineTimer;
class TSockCtrl;
class TConnectRace;
class TSockWindow;
class TTlsSession;

// Every failure of the socket components, with its message text.
class ESockError : public Exception {
public:
    using Exception::Exception;
};

// Progress codes reported through OnInfo. 0, 4, 5 and 6 are never reported.
enum TSockInfo : uint8_t {
    siLookup = 1,       // a new socket handle exists, the address lookup follows
    siConnecting = 2,   // the asynchronous connect is about to start
    siConnected = 3,    // the connect completed
    siDisconnected = 7, // the peer closed an established connection
    siTimeOut = 8,      // the time-out expired
};

// The network events a notification can carry (the Windows Sockets numbers).
constexpr uint16_t FD_READ = 1;
constexpr uint16_t FD_WRITE = 2;
constexpr uint16_t FD_OOB = 4;
constexpr uint16_t FD_CONNECT = 16;
constexpr uint16_t FD_CLOSE = 32;

// One asynchronous notification: the socket handle it concerns, the network
// event and the Windows Sockets error code (0 for none). A connect that
// failed in the TLS handshake, or whose host was not found, carries the
// failure's text instead of a code.
struct TSockMessage {
    int Handle;
    uint16_t Event;
    uint16_t Error;
    ShortString Failure{};
};

// Which notifications a socket asks for besides connect and close.
enum TAsyncOptionsType : uint8_t { csoRead = 1, csoWrite = 2, csoOOB = 4 };
Q_DECLARE_FLAGS(TAsyncOptions, TAsyncOptionsType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAsyncOptions)

// The event mask a socket registers with: FD_READ, FD_WRITE and FD_OOB as the
// options ask, FD_CONNECT and FD_CLOSE always (51 for read and write).
uint16_t AsyncSelectMask(TAsyncOptions options);

// The symbolic Windows Sockets name of an error code ("WSAECONNREFUSED" for
// 10061); empty for a code it does not know.
ShortString ErrorText(int16_t code);
// The error as the failure messages show it: its name followed by the
// reason in words ("WSAECONNREFUSED (connection refused)"); the words
// alone for a code without a name, "unknown error" for a code unknown.
ShortString ErrorInWords(int16_t code);

// The Windows Sockets number for a POSIX errno value; in-progress and
// would-block are both 10035; 0 stays 0. A value without a counterpart
// gives 10000, which has no name.
int16_t WinSockError(int posixError);

// Module start: the library is not started yet; its clean-up is registered
// to run when the program ends.
void SocketsModuleStart();
// The clean-up that runs at program end: stops the shared ticker and ends
// the library. Components used afterwards find the library not started.
void SocketsModuleShutDown();

// The addresses a host name resolves to, in the resolver's order; none when
// the name names nothing.
using THostFound = std::function<void(const QList<QHostAddress>& addresses)>;
// Looks a host name up without blocking the user-interface thread. found
// runs on that thread with the result, unless context is destroyed first.
using THostResolver = std::function<void(const QString& name, QObject* context, THostFound found)>;
// Replaces the system's resolver (tests give one that answers slowly or
// with addresses of their choice); an empty one restores the system's.
void SetHostResolver(THostResolver resolver);

using TSocketHandle = int;
constexpr TSocketHandle INVALID_SOCKET = -1;

// A peer's address as the system's calls take it, of either family: V4 for
// AF_INET, V6 for AF_INET6, Any for the family alone.
union TSockAddr {
    sockaddr Any;
    sockaddr_in V4;
    sockaddr_in6 V6;
};
// The address and port (host byte order) as a peer's address. An IPv6
// address keeps its zone: "fe80::1%eth0" is reached through eth0.
TSockAddr SockAddrOf(const QHostAddress& address, uint16_t port);
// How many bytes of it the system's calls read.
socklen_t SockAddrLength(const TSockAddr& address);

// One TCP connection of a socket component: resolves the peer, connects
// without blocking, reads, writes and closes. Destroying the object does not
// close its handle.
class TSocket {
public:
    explicit TSocket(TSockCtrl* owner);
    virtual ~TSocket();

    // Resolves the peer and starts connecting; the connect notification
    // tells when it is done. Host, Address and Service are the owner's
    // fields: the resolved address is written back into Address. A host
    // name is looked up while the event loop runs: the connect starts when
    // the answer comes, and a name that names nothing fails as a connect
    // does ("Can't find host " and the name, through OnConnectFailed).
    void Open(ShortString& Host, ShortString& Address, ShortString& Service, uint16_t Port, TAsyncOptions Options);
    // Closes the handle (no event, the time-out stays as it is); the search
    // for the peer is given up.
    void Close();
    // Closes a connection without losing what was sent last. A close with
    // input still unread resets the connection, and the peer may then drop
    // lines it had received but not yet read; so what waits is read and
    // dropped, and the peer is given up to waitMs to close its side first
    // (a server closes after QUIT). Blocks meanwhile; no event is raised.
    void Finish(int waitMs);
    // Gives up finding the peer: the answer of a lookup under way is
    // dropped, and the addresses being tried are tried no more.
    void StopSearching();
    // Sends what the library takes at once; 0 when not connected or on
    // failure (a failure other than would-block closes the socket).
    int16_t Send(const void* buffer, int16_t count);
    // Reads what is waiting, at most capacity bytes; 0 when nothing is
    // waiting, the peer has closed, or the socket is not connected.
    int16_t Receive(void* buffer, int16_t capacity);
    // At most 255 waiting bytes as a text.
    ShortString ReceiveText();
    // Sends the text's bytes; the count sent is kept in LastSent.
    void SendText(const ShortString& text);

    TSockCtrl* Owner() const { return owner; }
    TSocketHandle Handle() const { return handle; }
    // The peer's address: as Address names it, or once a host's address
    // has connected, that address.
    const TSockAddr& SockAddr() const { return sockAddr; }
    bool Connected() const { return connected; }
    // The Windows Sockets error the peer's close came with (10054 for a
    // reset); 0 for an orderly close, or while the connection is up.
    uint16_t CloseError() const { return closeError; }
    int16_t LastSent() const { return lastSent; }
    // Whether the connection runs over TLS.
    bool Secure() const { return secure; }
    // The TLS version in use once the server is verified ("TLSv1.3");
    // empty before that, after Close, and for a plain connection.
    ShortString SecureProtocol() const;
    // The server's certificate and how it was judged, once the handshake
    // has seen it; kept after Close, so that a refusal can say what was
    // refused.
    TServerCertificate ServerCertificate() const;

protected:
    TSocket(TSockCtrl* owner, bool secure);
    // Runs after the address is resolved, before the socket is registered
    // for notifications (a derived class may set socket options here).
    virtual void BeforeConnect() {}

private:
    friend class TClientSocket; // sets Connected on the connect notification
    void hostFound(const QList<QHostAddress>& found, uint16_t port, const ShortString& host, ShortString& address);
    void connectTo(const ShortString& peerName);
    // The TLS session for the server, verified against the name asked for.
    void startTls(const ShortString& peerName);
    int16_t sendSecure(const void* buffer, int16_t count);
    int16_t receiveSecure(void* buffer, int16_t capacity);
    // Reads and drops what has arrived; false once the peer has closed,
    // the connection is broken or the deadline has passed.
    bool dropInput(const QDeadlineTimer& deadline);

    TSockCtrl* owner;
    TSocketHandle handle = INVALID_SOCKET;
    TSockAddr sockAddr{};
    TAsyncOptions options;
    bool connected = false;
    uint16_t closeError = 0;
    int16_t lastSent = 0;
    bool secure = false;
    TServerCertificate closedCertificate; // the one seen before Close
    // Shared with the notification window, which drives the handshake and
    // may outlive this object (Open replaces it without closing the handle).
    std::shared_ptr<TTlsSession> tls;
    // The context of the host lookup under way: destroying it drops the
    // answer.
    std::unique_ptr<QObject> lookup;
    // The connects to the addresses the lookup found.
    std::unique_ptr<TConnectRace> race;
};

// A connection over TLS. After the TCP connect the handshake runs without
// blocking; the connect notification, and with it OnConnect, comes only
// once the server's certificate chain is trusted and names the host that
// was asked for. A failed handshake is reported like a failed connect,
// with its own text. Reading and writing keep every rule of the plain
// socket; what they carry is encrypted on the wire.
class TSecureSocket : public TSocket {
public:
    explicit TSecureSocket(TSockCtrl* owner) : TSocket(owner, true) {}
};

// The class of socket object a component's Open creates.
using TSocketClass = std::unique_ptr<TSocket> (*)(TSockCtrl* owner);
template <class T>
std::unique_ptr<TSocket> SocketClass(TSockCtrl* owner)
{
    return std::make_unique<T>(owner);
}

// The base of the socket components: address properties, events, the
// hidden window that receives notifications, and the time-out.
class TSockCtrl : public QObject {
    Q_OBJECT
public:
    explicit TSockCtrl(QObject* owner = nullptr);
    ~TSockCtrl() override;

    // Address and Host exclude each other, and so do Service and Port: the
    // last one written wins.
    const ShortString& Address() const { return address; }
    void SetAddress(const ShortString& value);
    const ShortString& Service() const { return service; }
    void SetService(const ShortString& value);
    uint16_t Port() const { return port; }
    void SetPort(uint16_t value);

    // The certificate a secure connection shows a server that asks for
    // one; it applies from the next Open.
    const TClientCertificate& ClientCertificate() const { return clientCertificate; }
    void SetClientCertificate(const TClientCertificate& value) { clientCertificate = value; }
    // The fingerprint of a certificate the user trusts for this server
    // although no trusted authority vouches for it (net/ServerTrust.h);
    // empty for none. It applies from the next Open.
    const std::string& PinnedCertificate() const { return pinnedCertificate; }
    void SetPinnedCertificate(const std::string& fingerprint) { pinnedCertificate = fingerprint; }

    // The current socket object, owned by the component (none before the
    // first Open).
    TSocket* Socket() const { return socket.get(); }
    bool Connected() const;

    // Raises OnInfo when something is bound to it.
    void Info(TSockInfo code);
    // Arms the time-out (when TimeOut > 0 and OnTimeOut is bound) with the
    // full count; disarms it.
    void StartTimeOut();
    void StopTimeOut();
    bool Timing() const { return timing; }
    int16_t CountDown() const { return countDown; }

    // Starts looking a host name up (see THostResolver); a name that cannot
    // be handed to the resolver throws ESockError at once. Service name to
    // port (host byte order); a failure throws ESockError.
    void LookupHost(const ShortString& name, QObject* context, THostFound found);
    uint16_t LookupService(const ShortString& name);

    // Called by TSocket::Close once the handle is closed.
    virtual void SocketClosed(TSocket* closed);
    // Handles one notification of the library.
    virtual void HandleNotification(const TSockMessage& message) = 0;

    TSockWindow* Window() const { return window.get(); }

    // Views of the shared time-out service for tests: whether the ticker
    // exists, and the armed components from the earliest armed.
    static bool SharedTickerExists();
    static QList<TSockCtrl*> TimingOrder();

signals:
    void OnInfo(QObject* Sender, TSockInfo icode);
    void OnDisconnect(QObject* Sender, TSocket* Socket);
    void OnRead(QObject* Sender, TSocket* Socket);
    void OnWrite(QObject* Sender, TSocket* Socket);
    void OnTimeOut(QObject* Sender, TSocket* Socket);

protected:
    const ShortString& Host() const { return host; }
    void SetHost(const ShortString& value);
    int16_t TimeOut() const { return timeOut; }
    void SetTimeOut(int16_t value) { timeOut = value < 0 ? 0 : value; }

    std::unique_ptr<TSocket> socket;
    ShortString host;
    ShortString address;
    ShortString service;
    uint16_t port = 0;
    TClientCertificate clientCertificate;
    std::string pinnedCertificate;

private:
    friend void SocketsModuleShutDown();
    static void tickArmed();
    void timeOutTick();

    std::unique_ptr<TSockWindow> window;
    int16_t countDown = 0;
    bool timing = false;
    int16_t timeOut = 0;
};

// The client socket component: opens one connection at a time to Host (or
// Address) and Service (or Port) and raises OnConnect when it is up.
class TClientSocket : public TSockCtrl {
    Q_OBJECT
public:
    explicit TClientSocket(QObject* owner = nullptr);

    using TSockCtrl::Host;
    using TSockCtrl::SetHost;
    using TSockCtrl::SetTimeOut;
    using TSockCtrl::TimeOut;
    TAsyncOptions Options() const { return options; }
    void SetOptions(TAsyncOptions value) { options = value; }

    // Replaces the socket object by a new one of the given class (the old
    // one's handle is not closed) and starts connecting it.
    void Open(TSocketClass socketClass = &SocketClass<TSocket>);
    // Closes the current socket object, if there is one.
    void Close();

    void HandleNotification(const TSockMessage& message) override;

signals:
    void OnConnect(QObject* Sender, TSocket* Socket);
    // A connect that failed (refused, unreachable, a failed handshake).
    // While nothing is bound to it the failure raises ESockError instead.
    void OnConnectFailed(QObject* Sender, TSocket* Socket, const QString& Text);

private:
    TAsyncOptions options = {csoRead, csoWrite};
};
