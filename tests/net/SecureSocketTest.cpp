// The socket component over TLS: the connect notification waits for a
// verified handshake, verification failures and broken servers end the
// attempt with their error, and nothing of the caller's goes out before.
#include "NetTest.h"
#include "TlsTestSupport.h"

#include <QElapsedTimer>

#include <openssl/ssl.h>

#include <functional>

using tlstest::Credentials;
using tlstest::TestAuthority;
using tlstest::TlsPeer;
using tlstest::TrustOnly;

namespace {

class SecureSocket : public SocketTest {
protected:
    // A component of its own for each case, aimed at the listener under
    // the given host name, with a time-out that the case can watch.
    std::unique_ptr<TClientSocket> OpenSecure(const ShortString& host, int16_t timeOut = 5)
    {
        auto component = std::make_unique<TClientSocket>();
        component->SetHost(host);
        component->SetPort(listener.port);
        component->SetTimeOut(timeOut);
        QObject::connect(component.get(), &TSockCtrl::OnTimeOut, [](QObject*, TSocket*) {});
        component->Open(&SocketClass<TSecureSocket>);
        return component;
    }
    // Waits for the component's first bytes (its ClientHello) and takes them.
    static std::string TakeWaiting(int fd, int milliseconds = 2000)
    {
        std::string bytes;
        WaitUntil(
            [&] {
                char chunk[4096];
                ssize_t count;
                while ((count = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0)
                    bytes.append(chunk, size_t(count));
                return !bytes.empty();
            },
            milliseconds);
        return bytes;
    }

    TestAuthority authority;
    TrustOnly trust{authority};
    Listener listener;
};

TEST_F(SecureSocket, ConnectsOnlyOnceTheServerIsVerified)
{
    auto component = OpenSecure("localhost");
    EventLog log(*component);
    log.events = {"info 1"}; // reported inside Open, before the log existed; the connect follows the lookup
    const int peer = listener.Accept();
    ASSERT_GE(peer, 0);

    // The TCP connect is done; the server has not answered the handshake.
    RunEventsFor(300);
    EXPECT_FALSE(log.Has("connect"));
    EXPECT_FALSE(component->Connected());
    EXPECT_TRUE(component->Timing()) << "the time-out covers the handshake";
    component->Socket()->SendText("NICK early\r\n");
    EXPECT_EQ(component->Socket()->LastSent(), 0);

    TlsPeer server(peer, authority.Issue("localhost"));
    ASSERT_TRUE(WaitUntil([&] { return log.Has("write"); }));
    EXPECT_EQ(log.events, (std::vector<std::string>{"info 1", "info 2", "info 3", "connect", "write"}));
    ASSERT_TRUE(WaitUntil([&] { return server.HandshakeOver(); }));
    EXPECT_TRUE(server.Accepted());
    EXPECT_EQ(server.ServerName(), "localhost");
    TSocket* socket = component->Socket();
    EXPECT_TRUE(socket->Secure());
    EXPECT_EQ(socket->SecureProtocol(), "TLSv1.3");
    EXPECT_FALSE(component->Timing());

    // The first line the server reads is the one sent after the handshake.
    socket->SendText("NICK someone\r\n");
    EXPECT_EQ(socket->LastSent(), 14);
    EXPECT_EQ(server.Receive(2000), "NICK someone\r\n");

    // Close says goodbye in TLS (the server reads the end, not an error).
    component->Close();
    EXPECT_EQ(server.Receive(2000), "");
    EXPECT_TRUE(server.SawCloseNotify());
    EXPECT_EQ(socket->SecureProtocol(), "");
    EXPECT_EQ(log.Count("disconnect"), 0);
}

// A secure socket with a small send buffer, to fill it soon.
class SmallBufferSecureSocket : public TSecureSocket {
public:
    using TSecureSocket::TSecureSocket;

protected:
    void BeforeConnect() override
    {
        int size = 4096;
        ::setsockopt(Handle(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }
};

// Encrypted output that the socket cannot take at once waits, whole, in
// the component; once it is out, the write notification says there is
// room again, once.
TEST_F(SecureSocket, WriteNotificationComesAgainWhenTheOutputIsOut)
{
    int size = 4096;
    ::setsockopt(listener.fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    TClientSocket component;
    EventLog log(component);
    component.SetHost("localhost");
    component.SetPort(listener.port);
    component.Open(&SocketClass<SmallBufferSecureSocket>);
    const int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    TlsPeer server(peer, authority.Issue("localhost"));
    ASSERT_TRUE(WaitUntil([&] { return log.Has("write"); }));
    ASSERT_TRUE(WaitUntil([&] { return server.HandshakeOver(); }));

    TSocket* socket = component.Socket();
    const int sends = FillSendBuffer(socket);
    ASSERT_EQ(socket->LastSent(), 0) << "the output never filled";
    EXPECT_TRUE(socket->Connected());
    RunEventsFor(200);
    EXPECT_EQ(log.Count("write"), 1) << "room came back before anything was read";

    // Every line taken went out whole: the server decrypts all of them.
    const size_t expected = size_t(sends) * 255;
    size_t decrypted = 0;
    ASSERT_TRUE(WaitUntil([&] {
        for (std::string part; !(part = server.Receive(0)).empty();) {
            EXPECT_EQ(part.find_first_not_of('w'), std::string::npos);
            decrypted += part.size();
        }
        return decrypted == expected && log.Count("write") == 2;
    }, 5000)) << decrypted << " of " << expected;
    RunEventsFor(200);
    EXPECT_EQ(log.Count("write"), 2);
}

// Servers commonly send their certificate with one to three intermediate
// authorities; six are still taken.
TEST_F(SecureSocket, AChainThroughIntermediateAuthoritiesIsTrusted)
{
    auto component = OpenSecure("localhost");
    EventLog log(*component);
    const int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    TlsPeer server(peer, authority.Chain("localhost", 7));
    EXPECT_TRUE(WaitUntil([&] { return log.Has("connect"); }));
    EXPECT_TRUE(Errors().empty());
}

// A certificate that does not prove the server: the error box says why,
// OnConnect never comes, the socket is closed, the time-out stays armed
// (as for a refused connect), and the server never completes a handshake
// that could carry a line.
TEST_F(SecureSocket, VerificationFailuresSayWhy)
{
    TestAuthority stranger;
    struct Case {
        const char* what;
        ShortString host;
        std::function<Credentials()> credentials;
        QString error;
        std::string serverName; // what the hello names: an address is never sent
    };
    const Case cases[] = {
        {"self-signed", "localhost", [&] { return authority.SelfSigned("localhost"); },
         "TLS: certificate of localhost is not trusted (self-signed)", "localhost"},
        {"unknown authority", "localhost", [&] { return stranger.Issue("localhost"); },
         "TLS: certificate of localhost is not trusted (unknown issuer)", "localhost"},
        {"another name", "localhost", [&] { return authority.Issue("other.example.org"); },
         "TLS: certificate is for other.example.org, not localhost", "localhost"},
        {"an address for a name", "127.0.0.1", [&] { return authority.Issue("localhost"); },
         "TLS: certificate is for localhost, not 127.0.0.1", ""},
        {"a chain of 100 certificates", "localhost", [&] { return authority.Chain("localhost", 100); },
         "TLS: certificate of localhost is not trusted (chain too long)", "localhost"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        responder.boxes.clear();
        auto component = OpenSecure(test.host);
        EventLog log(*component);
        const int peer = listener.Accept();
        ASSERT_GE(peer, 0);
        TlsPeer server(peer, test.credentials());

        ASSERT_TRUE(WaitUntil([&] { return !Errors().empty(); })) << log.events.size();
        EXPECT_EQ(Errors().front().toStdString(), test.error.toStdString());
        EXPECT_EQ(Errors().size(), 1u);
        EXPECT_FALSE(log.Has("connect"));
        EXPECT_FALSE(component->Connected());
        EXPECT_EQ(component->Socket()->Handle(), INVALID_SOCKET);
        EXPECT_TRUE(component->Timing());
        ASSERT_TRUE(WaitUntil([&] { return server.HandshakeOver(); }));
        EXPECT_FALSE(server.Accepted());
        EXPECT_EQ(server.ServerName(), test.serverName);
    }
}

// Servers that do not speak TLS, or stop speaking it: each ends the
// attempt with the handshake's error, and what reached them is the
// component's handshake and nothing else.
TEST_F(SecureSocket, BrokenHandshakesEndWithTheirError)
{
    struct Case {
        const char* what;
        std::function<void(int fd)> serverAnswers;
        QString error;
    };
    const Case cases[] = {
        {"plain text instead of a handshake",
         [](int fd) {
             const std::string notice = "NOTICE AUTH :*** Looking up your hostname...\r\n";
             ::send(fd, notice.data(), notice.size(), MSG_NOSIGNAL);
         },
         "TLS: handshake failed: wrong version number"},
        {"binary garbage",
         [](int fd) {
             std::string garbage(4000, '\0');
             for (size_t i = 0; i < garbage.size(); ++i)
                 garbage[i] = char(i * 7919 % 251);
             ::send(fd, garbage.data(), garbage.size(), MSG_NOSIGNAL);
         },
         "TLS: handshake failed: wrong version number"},
        {"a goodbye during the handshake",
         [](int fd) {
             const std::string closeNotify("\x15\x03\x03\x00\x02\x01\x00", 7);
             ::send(fd, closeNotify.data(), closeNotify.size(), MSG_NOSIGNAL);
         },
         "TLS: handshake failed: the server closed the connection"},
        {"a close during the handshake", [](int fd) { ::shutdown(fd, SHUT_RDWR); },
         "TLS: handshake failed: the server closed the connection"},
        {"a reset during the handshake",
         [](int fd) {
             linger reset{1, 0};
             ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
             ::close(fd);
         },
         "TLS: handshake failed: Connection reset by peer"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        responder.boxes.clear();
        auto component = OpenSecure("localhost");
        EventLog log(*component);
        const int peer = listener.Accept();
        ASSERT_GE(peer, 0);
        std::string fromClient = TakeWaiting(peer);
        ASSERT_FALSE(fromClient.empty()) << "no handshake started";
        component->Socket()->SendText("NICK early\r\n");

        test.serverAnswers(peer);
        ASSERT_TRUE(WaitUntil([&] { return !Errors().empty(); }));
        EXPECT_EQ(Errors().front().toStdString(), test.error.toStdString());
        EXPECT_EQ(Errors().size(), 1u);
        EXPECT_FALSE(log.Has("connect"));
        EXPECT_EQ(component->Socket()->Handle(), INVALID_SOCKET);
        fromClient += TakeWaiting(peer, 100);
        EXPECT_TRUE(tlstest::OnlyTlsRecords(fromClient));
        EXPECT_EQ(fromClient.find("NICK"), std::string::npos);
    }
}

class ConnectedSecureSocket : public SecureSocket {
protected:
    // Connects to a server that speaks TLS up to maxVersion; every read
    // notification takes one text.
    void Connect(int maxVersion = 0)
    {
        component = OpenSecure("localhost");
        log = std::make_unique<EventLog>(*component);
        QObject::connect(component.get(), &TSockCtrl::OnRead, [&](QObject*, TSocket* socket) {
            const ShortString text = socket->ReceiveText();
            received.append(text.data(), text.length());
        });
        peer = listener.Accept();
        ASSERT_GE(peer, 0);
        server = std::make_unique<TlsPeer>(peer, authority.Issue("localhost"), maxVersion);
        ASSERT_TRUE(WaitUntil([&] { return log->Has("connect"); }));
    }

    std::unique_ptr<TClientSocket> component;
    std::unique_ptr<EventLog> log;
    int peer = -1;
    std::unique_ptr<TlsPeer> server;
    std::string received;
};

// A TLS 1.2 server may ask for a new handshake at any time. It runs inside
// the reads; a line sent while it is under way goes out after it, and the
// talk goes on both ways.
TEST_F(ConnectedSecureSocket, ANewHandshakeAskedForByTheServerKeepsTheTalkGoing)
{
    Connect(TLS1_2_VERSION);
    TSocket* socket = component->Socket();
    EXPECT_EQ(socket->SecureProtocol(), "TLSv1.2");

    ASSERT_TRUE(server->Renegotiate());
    RunEventsFor(200); // the component reads the request and answers with its hello
    socket->SendText("NICK during\r\n");
    EXPECT_EQ(socket->LastSent(), 13);
    // (The server must not write to a connection the component has closed.)
    ASSERT_TRUE(socket->Connected());
    std::string got;
    EXPECT_TRUE(WaitUntil([&] {
        got += server->Receive(0);
        return got == "NICK during\r\n";
    })) << got;
    ASSERT_TRUE(server->Send("PING :after\r\n"));
    EXPECT_TRUE(WaitUntil([&] { return received == "PING :after\r\n"; })) << received;
    socket->SendText("PONG :after\r\n");
    EXPECT_EQ(server->Receive(2000), "PONG :after\r\n");
    EXPECT_FALSE(log->Has("disconnect"));
    EXPECT_TRUE(Errors().empty());
}

// A server that ends the connection without TLS's goodbye has closed it
// all the same: what came before is read, the close is reported once, and
// later reads give nothing.
TEST_F(ConnectedSecureSocket, AnEndWithoutGoodbyeIsAClose)
{
    Connect();
    ASSERT_TRUE(server->Send("ERROR :bye\r\n"));
    ::shutdown(peer, SHUT_WR);
    ASSERT_TRUE(WaitUntil([&] { return log->Has("info 7"); }));
    RunEventsFor(200);
    EXPECT_EQ(received, "ERROR :bye\r\n");
    EXPECT_EQ(log->Count("disconnect"), 1);
    EXPECT_TRUE(component->Connected());
    EXPECT_EQ(component->Socket()->ReceiveText(), "");
    EXPECT_EQ(component->Socket()->ReceiveText(), "");
    EXPECT_TRUE(Errors().empty());
    RunEventsFor(200);
    EXPECT_EQ(log->Count("disconnect"), 1);
}

// A server that takes the handshake and never answers: the time-out of
// the connect covers the handshake too.
TEST_F(SecureSocket, StalledHandshakeTimesOut)
{
    auto component = OpenSecure("localhost", 1);
    EventLog log(*component);
    QObject::connect(component.get(), &TSockCtrl::OnTimeOut, [&](QObject*, TSocket*) { log.events.push_back("timeout"); });
    QElapsedTimer clock;
    clock.start();
    const int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    std::string fromClient = TakeWaiting(peer);
    ASSERT_FALSE(fromClient.empty());
    component->Socket()->SendText("NICK early\r\n");

    ASSERT_TRUE(WaitUntil([&] { return log.Has("timeout"); }, 3000));
    EXPECT_GE(clock.elapsed(), 900);
    // The connect starts once the lookup has answered, after the log exists.
    EXPECT_EQ(log.events, (std::vector<std::string>{"info 2", "info 8", "timeout"}));
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(component->Connected());
    fromClient += TakeWaiting(peer, 100);
    EXPECT_TRUE(tlstest::OnlyTlsRecords(fromClient));
    EXPECT_EQ(fromClient.find("NICK"), std::string::npos);
}

} // namespace
