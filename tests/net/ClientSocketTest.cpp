/*
 * Drives a client socket component against a listener of the test's own and checks the events it
 * raises, their order, the state it leaves and the words of its failures. ClientSocket holds the
 * component, its event log and the peer's end; Transport runs tests over plain TCP and TLS by
 * setting one flag before the body, and Finishing adds a reader for what the peer gets. Typically
 * a test opens the connection, lets the peer send or close, and then runs events until the log
 * shows the result. Handlers must be bound before the events they are to see.
 */
#include "NetTest.h"
#include "TlsTestSupport.h"

#include <QElapsedTimer>

#include <cstring>
#include <functional>
#include <netinet/tcp.h>

namespace {

// A component aimed at a listener of the test, with its events logged.
class ClientSocket : public SocketTest {
protected:
    void AimAtListener()
    {
        component.SetAddress("127.0.0.1");
        component.SetPort(listener.port);
    }
    // Opens, takes the peer's end and waits for OnConnect. Over TLS the
    // peer's end is a TLS server with a certificate for "localhost" from an
    // authority that the test trusts.
    bool OpenConnection()
    {
        // The TLS certificate is issued for a name, so the component is aimed by host here and not
        // by address. The trust is in place before Open and is kept in a member, so that it lasts
        // as long as the connection.
        if (secure) {
            component.SetHost("localhost");
            component.SetPort(listener.port);
            trust = std::make_unique<tlstest::TrustOnly>(authority);
        } else {
            AimAtListener();
        }
        component.Open(secure ? &SocketClass<TSecureSocket> : &SocketClass<TSocket>);
        peer = listener.Accept();
        // The TLS server has to be there before the wait below, because over TLS the connect is
        // reported only after a handshake.
        if (peer >= 0 && secure)
            tlsPeer = std::make_unique<tlstest::TlsPeer>(peer, authority.Issue("localhost"));
        return peer >= 0 && WaitUntil([&] { return log.Has("connect"); });
    }
    // Takes one ReceiveText per notification and notes its length, even when it is 0, so reads
    // shows both how the data was sliced and whether a notification came with nothing to read.
    void ReadOnEveryNotification()
    {
        QObject::connect(&component, &TSockCtrl::OnRead, [this](QObject*, TSocket* socket) {
            ShortString text = socket->ReceiveText();
            reads.push_back(text.length());
            received.append(text.data(), text.length());
        });
    }
    // A failed ASSERT leaves only this function, not the test that called it; the test then
    // notices by a wait that runs out.
    void PeerSends(const std::string& bytes)
    {
        if (secure)
            ASSERT_TRUE(tlsPeer->Send(bytes));
        else
            ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // The peer's orderly close (over TLS after its close_notify).
    void PeerCloses()
    {
        // Plain TCP shuts only the sending side: the client sees the end of the stream while the
        // peer's descriptor stays open and can still receive.
        if (secure)
            tlsPeer->Close();
        else
            ::shutdown(peer, SHUT_WR);
    }
    // A time-out goes into the same log as the other events, so one that comes unexpectedly spoils
    // the exact lists that the tests compare.
    void BindTimeOutHandler()
    {
        QObject::connect(&component, &TSockCtrl::OnTimeOut, [this](QObject*, TSocket*) { log.events.push_back("timeout"); });
    }

    // Chooses the branch in OpenConnection, PeerSends and PeerCloses, so it must be set before the
    // connection is opened.
    bool secure = false;
    tlstest::TestAuthority authority;
    std::unique_ptr<tlstest::TrustOnly> trust;
    Listener listener;
    TClientSocket component;
    // Declared after the component it listens to, so it is built later and destroyed earlier.
    EventLog log{component};
    int peer = -1;
    // Speaks TLS over the descriptor in peer; empty on a plain connection.
    std::unique_ptr<tlstest::TlsPeer> tlsPeer;
    std::vector<int> reads;
    std::string received;
};

// The notification rules, over plain TCP and over TLS alike.
class Transport : public ClientSocket, public testing::WithParamInterface<bool> {
protected:
    // Runs before the test body, and so before OpenConnection reads the flag.
    void SetUp() override { secure = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(PlainAndTls, Transport, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });

TEST_F(ClientSocket, ReportsProgressThenConnects)
{
    component.SetPort(listener.port);
    component.SetHost("localhost");
    component.SetTimeOut(2);
    BindTimeOutHandler();
    TSocket* connected = nullptr;
    QObject::connect(&component, &TClientSocket::OnConnect, [&](QObject* sender, TSocket* socket) {
        EXPECT_EQ(sender, &component);
        connected = socket;
    });
    component.Open();
    peer = listener.Accept();
    ASSERT_GE(peer, 0);
    // The write notification is the last one expected, so the whole sequence is in the log once it
    // has come.
    ASSERT_TRUE(WaitUntil([&] { return log.Has("write"); }));
    // The lookup wrote the address it found, and left the host name.
    EXPECT_EQ(component.Address(), "127.0.0.1");
    EXPECT_EQ(component.Host(), "localhost");

    // The failing tests below show where the numbers fall: a lookup that fails leaves only info 1,
    // a connect that fails has info 2 as well, and info 3 comes with the successful connect.
    EXPECT_EQ(log.events, (std::vector<std::string>{"info 1", "info 2", "info 3", "connect", "write"}));
    EXPECT_EQ(connected, component.Socket());
    EXPECT_TRUE(component.Connected());
    // The connect disarmed the time-out.
    EXPECT_FALSE(component.Timing());
    // No component is timing any more, so the shared ticker must be gone too.
    EXPECT_FALSE(TSockCtrl::SharedTickerExists());

    // Once data has come, no second write notification has.
    ReadOnEveryNotification();
    PeerSends("x");
    ASSERT_TRUE(WaitUntil([&] { return received == "x"; }));
    EXPECT_EQ(log.Count("write"), 1);
}

TEST_P(Transport, ReadsALongMessageIn255ByteSlicesAndReportsThePeersCloseOnce)
{
    ReadOnEveryNotification();
    ASSERT_TRUE(OpenConnection());
    // The letters run in steps of 26, which does not divide 255, so the four slices begin with a,
    // v, q and l. A slice lost, doubled or out of place would therefore change the text.
    std::string message(1000, '\0');
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = char('a' + i % 26);
    PeerSends(message);
    ASSERT_TRUE(WaitUntil([&] { return received.size() == message.size(); }));
    // ReceiveText gives at most 255 bytes: three full slices make 765, and 235 remain of the 1000.
    EXPECT_EQ(reads, (std::vector<int>{255, 255, 255, 235}));
    EXPECT_EQ(received, message);

    PeerCloses();
    ASSERT_TRUE(WaitUntil([&] { return log.Has("info 7"); }));
    // Leaves time for a second report of the close, which would show in the list below.
    RunEventsFor(200);
    EXPECT_EQ(log.events, (std::vector<std::string>{"info 1", "info 2", "info 3", "connect", "write", "disconnect", "info 7"}));
    EXPECT_EQ(reads.size(), 4u) << "the close came as a read notification";
    // The component keeps the connection until someone closes it.
    EXPECT_TRUE(component.Connected());
    // Reading after the peer's end gives an empty text and must not report the close a second
    // time.
    EXPECT_EQ(component.Socket()->ReceiveText(), "");
    RunEventsFor(200);
    EXPECT_EQ(log.Count("disconnect"), 1);
    component.Close();
    EXPECT_FALSE(component.Connected());
    EXPECT_EQ(component.Socket()->Handle(), INVALID_SOCKET);
    EXPECT_EQ(log.Count("disconnect"), 1) << "Close raised an event";
}

TEST_P(Transport, NextReadNotificationWaitsForTheNextReceive)
{
    int notifications = 0;
    QObject::connect(&component, &TSockCtrl::OnRead, [&](QObject*, TSocket*) { ++notifications; });
    ASSERT_TRUE(OpenConnection());
    PeerSends("0123456789");
    ASSERT_TRUE(WaitUntil([&] { return notifications == 1; }));
    // Nobody has received yet, so the ten bytes that wait must not be announced again.
    RunEventsFor(200);
    EXPECT_EQ(notifications, 1);

    char part[4];
    // Taking four of the ten bytes allows the next notification, and the six left are reason for
    // one. Over TLS those six may already be decrypted and no longer waiting on the descriptor,
    // yet they must be announced all the same.
    ASSERT_EQ(component.Socket()->Receive(part, sizeof part), 4);
    ASSERT_TRUE(WaitUntil([&] { return notifications == 2; })) << "the rest was not announced";
    char rest[16];
    EXPECT_EQ(component.Socket()->Receive(rest, sizeof rest), 6);
    EXPECT_EQ(std::string(rest, 6), "456789");
    // The last receive emptied the connection, so this time no notification may follow.
    RunEventsFor(200);
    EXPECT_EQ(notifications, 2);
}

// What the peer receives until the connection ends, and whether it ended
// in order (the end of the stream, over TLS after close_notify) rather
// than with a reset.
struct PeerEnd {
    std::string received;
    bool orderly = false;
};

class Finishing : public Transport {
protected:
    // Over TLS an empty record ends the loop, and only a close_notify makes the end orderly. On
    // plain TCP a recv of 0 is the orderly end and a negative count, such as after a reset, is
    // not. If nothing comes for two seconds the loop stops with orderly still false.
    PeerEnd PeerReadsToTheEnd()
    {
        PeerEnd end;
        if (secure) {
            for (std::string record; !(record = tlsPeer->Receive(2000)).empty();)
                end.received += record;
            end.orderly = tlsPeer->SawCloseNotify();
            return end;
        }
        char bytes[4096];
        for (pollfd waiting{peer, POLLIN, 0}; ::poll(&waiting, 1, 2000) == 1;) {
            const ssize_t count = ::recv(peer, bytes, sizeof bytes, 0);
            if (count <= 0) {
                end.orderly = count == 0;
                break;
            }
            end.received.append(bytes, size_t(count));
        }
        return end;
    }
};

INSTANTIATE_TEST_SUITE_P(PlainAndTls, Finishing, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });

// Input left unread would make the close a reset, which can cost the peer
// the last line sent; the peer here never closes, so the wait runs out.
TEST_P(Finishing, ReadsWhatWaitsSoThePeerGetsTheLastLineAndAnOrderlyEnd)
{
    ASSERT_TRUE(OpenConnection());
    TSocket* socket = component.Socket();
    PeerSends(std::string(3000, 'x'));
    pollfd arrived{socket->Handle(), POLLIN, 0};
    // Polls the handle directly instead of running events, so the input is known to have arrived
    // and is still unread when Finish starts.
    ASSERT_EQ(::poll(&arrived, 1, 2000), 1);
    socket->SendText("QUIT :bye\r\n");

    QElapsedTimer clock;
    clock.start();
    // The peer stays open, so this wait runs to its limit; the bound of 3000 below leaves room for
    // a slow machine.
    socket->Finish(300);

    EXPECT_LT(clock.elapsed(), 3000) << "the wait is bounded";
    EXPECT_FALSE(socket->Connected());
    EXPECT_EQ(socket->Handle(), INVALID_SOCKET);
    // The client's handle is closed by now, but what it sent still waits at the peer's end and can
    // be read there.
    const PeerEnd end = PeerReadsToTheEnd();
    EXPECT_EQ(end.received, "QUIT :bye\r\n");
    EXPECT_TRUE(end.orderly);
}

TEST_P(Finishing, EndsAsSoonAsThePeerHasClosed)
{
    ASSERT_TRUE(OpenConnection());
    TSocket* socket = component.Socket();
    PeerSends("ERROR :Closing connection\r\n");
    PeerCloses();

    QElapsedTimer clock;
    clock.start();
    // The limit is twice the bound checked below, so a Finish that sat out its wait would fail the
    // test.
    socket->Finish(20000);

    EXPECT_LT(clock.elapsed(), 10000) << "waited although the peer had closed";
    EXPECT_EQ(socket->Handle(), INVALID_SOCKET);
    // The test runs no events of its own after the peer's close, so a disconnect logged here would
    // have come out of Finish.
    EXPECT_EQ(log.Count("disconnect"), 0) << "Finish raised an event";
}

TEST_F(ClientSocket, OptionWithoutWriteGivesNoWriteNotification)
{
    // Set before Open, so that it holds from the first notification on.
    component.SetOptions(csoRead);
    ReadOnEveryNotification();
    ASSERT_TRUE(OpenConnection());
    PeerSends("x");
    // On a connection with the usual options the write notification comes before any data, so once
    // the data is in, a missing one is not merely late.
    ASSERT_TRUE(WaitUntil([&] { return received == "x"; }));
    EXPECT_FALSE(log.Has("write"));
}

// A refused connect shows in the default error box exactly like a connect
// that fails at once; OnConnect does not come and the time-out stays armed.
TEST_F(ClientSocket, RefusedConnectReachesTheErrorBox)
{
    AimAtListener();
    // The listener is closed only after its port was taken over, which gives a port of this
    // machine where nobody listens.
    listener.StopListening();
    component.SetTimeOut(5);
    BindTimeOutHandler();
    component.Open();
    // The refusal arrives later, as a notification, so Open itself does not throw and the message
    // goes to the error box.
    ASSERT_TRUE(WaitUntil([&] { return !Errors().empty(); }));
    EXPECT_EQ(Errors(), std::vector<QString>{"Open failed: WSAECONNREFUSED (connection refused)"});
    EXPECT_EQ(log.events, (std::vector<std::string>{"info 1", "info 2"}));
    EXPECT_FALSE(component.Connected());
    EXPECT_EQ(component.Socket()->Handle(), INVALID_SOCKET);
    EXPECT_TRUE(component.Timing());
}

// Every failure of Open, with the state it leaves: the lookups leave the
// new handle open and the time-out armed; a failed connect closes the
// handle and leaves the connect's time-out armed.
TEST_F(ClientSocket, OpenFailuresGiveTheirMessages)
{
    // Each case runs on a component of its own, aimed by its function; the events tell how far
    // Open came before it threw.
    struct Case {
        const char* what;
        std::function<void(TClientSocket&)> aim;
        QString message;
        bool handleOpen;
        std::vector<std::string> events;
    };
    // The length must be given, as the constructor would otherwise stop at the zero byte: 9
    // letters, the zero and the x make 11. With the 16 characters of "Can't find host " the
    // expected message is 27 long.
    const std::string zeroInside("localhost\0x", 11);
    const Case cases[] = {
        {"no address", [](TClientSocket& c) { c.SetAddress(""); }, "No address specified", true, {"info 1"}},
        {"host with a space", [](TClientSocket& c) { c.SetHost("bad name!"); }, "Can't find host bad name!", true, {"info 1"}},
        {"host with an empty label", [](TClientSocket& c) { c.SetHost("a..b"); }, "Can't find host a..b", true, {"info 1"}},
        {"host with a zero byte", [&](TClientSocket& c) { c.SetHost(ShortString(zeroInside)); },
         QString::fromUtf8(("Can't find host " + zeroInside).data(), 27), true, {"info 1"}},
        {"unknown service", [](TClientSocket& c) { c.SetAddress("127.0.0.1"); c.SetService("no-such-service"); },
         "Can't find port for service no-such-service", true, {"info 1"}},
        {"not a dotted address", [](TClientSocket& c) { c.SetAddress("not-an-address"); c.SetPort(6667); },
         "Open failed: WSAENETUNREACH (network unreachable)", false, {"info 1", "info 2"}},
    };
    for (const Case& test : cases) {
        TClientSocket failing;
        EventLog events(failing);
        failing.SetTimeOut(5);
        QObject::connect(&failing, &TSockCtrl::OnTimeOut, [](QObject*, TSocket*) {});
        test.aim(failing);
        QElapsedTimer clock;
        clock.start();
        try {
            failing.Open();
            ADD_FAILURE() << test.what << ": Open did not fail";
        } catch (const ESockError& error) {
            EXPECT_EQ(error.Message, test.message) << test.what;
        }
        // Names that cannot be right must fail at once, without waiting for an answer from the
        // network.
        EXPECT_LT(clock.elapsed(), 1000) << test.what << ": the lookup waited";
        // The socket object exists even though Open threw, so its state can still be asked.
        ASSERT_TRUE(failing.Socket()) << test.what;
        EXPECT_EQ(failing.Socket()->Handle() != INVALID_SOCKET, test.handleOpen) << test.what;
        EXPECT_FALSE(failing.Connected()) << test.what;
        EXPECT_TRUE(failing.Timing()) << test.what;
        EXPECT_EQ(events.events, test.events) << test.what;
    }
}

TEST_F(ClientSocket, OpenAfterTheLibraryEndedFails)
{
    AimAtListener();
    SocketsModuleShutDown();
    try {
        component.Open();
        ADD_FAILURE() << "Open did not fail";
    } catch (const ESockError& error) {
        EXPECT_EQ(error.Message, "WINSOCK not started");
    }
    // This failure comes earlier than those of the lookups: there is no handle, and not even info
    // 1 was raised.
    EXPECT_EQ(component.Socket()->Handle(), INVALID_SOCKET);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ClientSocket, OpenWithoutAFreeDescriptorFails)
{
    AimAtListener();
    component.SetTimeOut(5);
    BindTimeOutHandler();
    {
        // The rehearsal goes through Open until the missing address stops it, which is after a
        // handle was made. The object lives to the end of this block, so the checks after the
        // block run without it.
        NoFreeDescriptors exhausted([] {
            TClientSocket rehearsal;
            rehearsal.SetAddress("");
            try {
                rehearsal.Open();
            } catch (const ESockError& error) {
                EXPECT_FALSE(error.Message.isEmpty());
            }
        });
        try {
            component.Open();
            ADD_FAILURE() << "Open did not fail";
        } catch (const ESockError& error) {
            EXPECT_EQ(error.Message, "Can't create new socket");
        }
    }
    EXPECT_EQ(component.Socket()->Handle(), INVALID_SOCKET);
    // No handle could be made and the time-out was not armed, unlike after a failed lookup, which
    // leaves both.
    EXPECT_FALSE(component.Timing());
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ClientSocket, SocketObjectCannotBeOpenedTwice)
{
    ASSERT_TRUE(OpenConnection());
    TSocket* socket = component.Socket();
    const int handle = socket->Handle();
    ShortString host, address("127.0.0.1"), service;
    try {
        socket->Open(host, address, service, listener.port, csoRead);
        ADD_FAILURE() << "Open did not fail";
    } catch (const ESockError& error) {
        EXPECT_EQ(error.Message, "Can't open an open socket");
    }
    // The second Open is refused before it touches anything: the handle is the same and the
    // connection still stands.
    EXPECT_EQ(socket->Handle(), handle);
    EXPECT_TRUE(socket->Connected());
}

// Open while a connect is under way replaces the socket object; the old
// handle stays open and its notifications are applied to the new object.
// Reading then fails on the new object's own handle.
TEST_F(ClientSocket, OldHandlesNotificationsGoToTheNewObject)
{
    struct Case {
        const char* secondAddress;
        QString openFailure;
        QString readFailure;
        bool connectedAfterRead; // only a failed recv closes
    };
    // The broadcast address fails in the connect, which closes the new handle, so the read finds
    // no handle and leaves the object marked connected. The empty address fails before the connect
    // and leaves the new handle open; the old handle's notification marks the object connected, so
    // a recv is really tried on an unconnected handle, fails and closes it.
    for (const Case& test : {Case{"255.255.255.255", "Open failed: WSAENETUNREACH (network unreachable)", "Socket not open", true},
                            Case{"", "No address specified", "Recv error", false}}) {
        TClientSocket reopened;
        EventLog events(reopened);
        reopened.SetAddress("127.0.0.1");
        reopened.SetPort(listener.port);
        reopened.Open();
        // Kept here because the component gives out only the new object after the second Open.
        const int oldHandle = reopened.Socket()->Handle();
        reopened.SetAddress(test.secondAddress);
        try {
            reopened.Open();
            ADD_FAILURE() << test.secondAddress << ": the second Open did not fail";
        } catch (const ESockError& error) {
            EXPECT_EQ(error.Message, test.openFailure);
        }
        TSocket* current = reopened.Socket();
        TSocket* announced = nullptr;
        QObject::connect(&reopened, &TClientSocket::OnConnect, [&](QObject*, TSocket* socket) { announced = socket; });
        // No events ran between the two calls of Open, so the first connect's notification is
        // still to come and finds the new object in place.
        ASSERT_TRUE(WaitUntil([&] { return announced != nullptr; })) << test.secondAddress;
        EXPECT_EQ(announced, current);
        EXPECT_TRUE(current->Connected());
        EXPECT_TRUE(DescriptorOpen(oldHandle));
        try {
            current->ReceiveText();
            ADD_FAILURE() << test.secondAddress << ": reading did not fail";
        } catch (const ESockError& error) {
            EXPECT_EQ(error.Message, test.readFailure);
        }
        EXPECT_EQ(current->Handle(), INVALID_SOCKET);
        EXPECT_EQ(current->Connected(), test.connectedAfterRead);
        // Takes the old handle's connection out of the listener's queue before the next round.
        listener.Accept();
    }
}

TEST_F(ClientSocket, ServiceNameGivesThePort)
{
    component.SetAddress("127.0.0.1");
    component.SetPort(1);
    component.SetService("http");
    // The service and the port replace each other: naming a service sets the port to 0, and
    // setting a port further down empties the service. The one set last counts.
    EXPECT_EQ(component.Port(), 0);
    component.Open();
    EXPECT_EQ(component.Socket()->SockAddr().V4.sin_port, htons(80));
    EXPECT_EQ(component.Socket()->SockAddr().V4.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(component.Socket()->SockAddr().V4.sin_family, AF_INET);
    // Whatever answers there, the notification must be in before the next
    // Open, which it would otherwise be applied to.
    ASSERT_TRUE(WaitUntil([&] { return !Errors().empty() || log.Has("connect"); }));

    component.SetPort(listener.port);
    EXPECT_EQ(component.Service(), "");
    // The connection to the service's port is ended first, so that the second Open starts from a
    // closed socket.
    component.Close();
    component.Open();
    EXPECT_EQ(component.Socket()->SockAddr().V4.sin_port, htons(listener.port));
    EXPECT_GE(listener.Accept(), 0);
}

// Address 0.0.0.0 is used as address 0, which this system takes for the
// local host.
TEST_F(ClientSocket, ZeroAddressConnectsToAddressZero)
{
    component.SetPort(listener.port);
    // This is the address of a component that was given none. It is not the same as an empty
    // address, with which Open fails.
    ASSERT_EQ(component.Address(), "0.0.0.0");
    component.Open();
    EXPECT_EQ(component.Socket()->SockAddr().V4.sin_addr.s_addr, 0u);
    EXPECT_GE(listener.Accept(), 0);
    EXPECT_TRUE(WaitUntil([&] { return log.Has("connect"); }));
}

TEST_F(ClientSocket, SendsTextAndKeepsTheCount)
{
    ASSERT_TRUE(OpenConnection());
    TSocket* socket = component.Socket();
    socket->SendText("NICK someone\r\n");
    // The count is of bytes: twelve of text and the two of the line end.
    EXPECT_EQ(socket->LastSent(), 14);
    char bytes[64];
    pollfd waiting{peer, POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 2000), 1);
    ASSERT_EQ(::recv(peer, bytes, sizeof bytes, 0), 14);
    EXPECT_EQ(std::string(bytes, 14), "NICK someone\r\n");

    // After Close, sending and receiving do nothing and throw nothing; both counts are 0.
    socket->Close();
    socket->SendText("QUIT\r\n");
    EXPECT_EQ(socket->LastSent(), 0);
    EXPECT_EQ(socket->Receive(bytes, sizeof bytes), 0);
}

// Writing to a peer that has gone closes the socket quietly; the process
// must not get SIGPIPE.
TEST_F(ClientSocket, SendToAVanishedPeerClosesQuietly)
{
    ASSERT_TRUE(OpenConnection());
    // Lingering for zero seconds turns the close into a reset instead of an orderly end.
    linger reset{1, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(peer);
    // The descriptor is closed already and its number may be given out again, so the listener must
    // not hold on to it.
    listener.peers.clear();
    ASSERT_TRUE(WaitUntil([&] { return log.Has("disconnect"); }));
    TSocket* socket = component.Socket();
    // The system may still accept a send before the loss shows, so several are tried, and the loop
    // stops at the first that ends the connection.
    for (int attempt = 0; attempt < 10 && socket->Connected(); ++attempt)
        socket->SendText("PRIVMSG #chat :hello\r\n");
    EXPECT_FALSE(socket->Connected());
    EXPECT_EQ(socket->Handle(), INVALID_SOCKET);
    EXPECT_EQ(socket->LastSent(), 0);
}

// Over TLS, after a server that has gone without TLS's goodbye: the close
// is reported, and the next send ends the connection quietly.
TEST_F(ClientSocket, SecureSendToAVanishedPeerClosesQuietly)
{
    // This test runs without the Plain and Tls parameter, so it sets the flag itself, before the
    // connection is opened.
    secure = true;
    ASSERT_TRUE(OpenConnection());
    // The client may report its connect a moment before the server is done. Waiting here makes
    // sure that a finished connection is cut and not a handshake.
    ASSERT_TRUE(WaitUntil([&] { return tlsPeer->HandshakeOver(); }));
    ::close(peer);
    listener.peers.clear();
    ASSERT_TRUE(WaitUntil([&] { return log.Has("disconnect"); }));
    TSocket* socket = component.Socket();
    for (int attempt = 0; attempt < 10 && socket->Connected(); ++attempt) {
        socket->SendText("PRIVMSG #chat :hello\r\n");
        // Gives the connection's events a chance to run between two sends.
        RunEventsFor(20);
    }
    EXPECT_FALSE(socket->Connected());
    EXPECT_EQ(socket->Handle(), INVALID_SOCKET);
    EXPECT_EQ(socket->LastSent(), 0);
}

// A socket with a small send buffer, to reach would-block soon; it also
// shows where BeforeConnect runs.
class SmallBufferSocket : public TSocket {
public:
    using TSocket::TSocket;
    // Open makes the object itself from the class it is given, so a test has no way to hand the
    // log to it; it must set this pointer before Open.
    static inline EventLog* log = nullptr;

protected:
    // The handle exists here but is not yet connecting, so the small buffer holds from the start
    // of the connection.
    void BeforeConnect() override
    {
        int size = 4096;
        ::setsockopt(Handle(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        log->events.push_back("before connect");
    }
};

TEST_F(ClientSocket, WriteNotificationComesAgainWhenRoomIsBack)
{
    // Accepted connections take the listener's receive buffer size, so this has to come before the
    // client connects. With both buffers small, few sends fill them.
    int size = 4096;
    ::setsockopt(listener.fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    SmallBufferSocket::log = &log;
    AimAtListener();
    component.Open(&SocketClass<SmallBufferSocket>);
    peer = listener.Accept();
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(WaitUntil([&] { return log.Has("write"); }));
    EXPECT_EQ(log.events, (std::vector<std::string>{"info 1", "before connect", "info 2", "info 3", "connect", "write"}));

    TSocket* socket = component.Socket();
    FillSendBuffer(socket);
    ASSERT_EQ(socket->LastSent(), 0) << "the send buffer never filled";
    // A send that finds no room also counts 0, like one on a lost connection, but it must leave
    // the socket open.
    EXPECT_TRUE(socket->Connected());

    char sink[65536];
    // The peer's data is drained inside the condition because room comes back step by step while
    // events run. The first write notification came with the connect, so the second is the one
    // awaited.
    ASSERT_TRUE(WaitUntil([&] {
        while (::recv(peer, sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
        return log.Count("write") == 2;
    }));
    // One blocked send, one notification.
    RunEventsFor(200);
    EXPECT_EQ(log.Count("write"), 2);
}

TEST_F(ClientSocket, CloseTellsTheOwnerOnce)
{
    // Stands in as the component in order to record each call that a closing socket makes to its
    // owner.
    class Owner : public TClientSocket {
    public:
        void SocketClosed(TSocket* socket) override { closed.push_back(socket); }
        std::vector<TSocket*> closed;
    } owner;
    owner.SetAddress("127.0.0.1");
    owner.SetPort(listener.port);
    owner.SetTimeOut(5);
    QObject::connect(&owner, &TSockCtrl::OnTimeOut, [](QObject*, TSocket*) {});
    owner.Open();
    TSocket* socket = owner.Socket();
    socket->Close();
    // The second Close finds nothing open and must not tell the owner again.
    socket->Close();
    EXPECT_EQ(owner.closed, std::vector<TSocket*>{socket});
    EXPECT_EQ(socket->Handle(), INVALID_SOCKET);
    // Close leaves the time-out alone, and nothing of the closed handle
    // arrives afterwards.
    EXPECT_TRUE(owner.Timing());
    // No events have run since Open, so the connect's outcome was still to be delivered when the
    // socket closed. The handler is bound now to show that it does not come later.
    bool connected = false;
    QObject::connect(&owner, &TClientSocket::OnConnect, [&](QObject*, TSocket*) { connected = true; });
    RunEventsFor(200);
    EXPECT_FALSE(connected);
}

// The connect and the first write notification are queued together; a
// handler that closes on connect gets nothing more of that handle.
TEST_F(ClientSocket, CloseDropsNotificationsAlreadyQueued)
{
    // Bound before the connection is opened. The log hears the same event, so OpenConnection still
    // sees its "connect" although the socket is closed by then.
    QObject::connect(&component, &TClientSocket::OnConnect, [](QObject*, TSocket* socket) { socket->Close(); });
    ASSERT_TRUE(OpenConnection());
    // Data and an end of the stream would bring a read and a disconnect if the closed handle were
    // still listened to.
    PeerSends("data");
    ::shutdown(peer, SHUT_WR);
    bool read = false;
    QObject::connect(&component, &TSockCtrl::OnRead, [&](QObject*, TSocket*) { read = true; });
    RunEventsFor(200);
    // The write that otherwise follows the connect is missing, as the close came between the two.
    EXPECT_EQ(log.events, (std::vector<std::string>{"info 1", "info 2", "info 3", "connect"}));
    EXPECT_FALSE(read);
}

TEST_F(ClientSocket, ReceiveWhileNotConnectedLeavesTheLibraryAlone)
{
    component.SetAddress("");
    // An empty address is a way to get an object whose handle is open but was never connected.
    EXPECT_THROW(component.Open(), ESockError);
    TSocket* socket = component.Socket();
    ASSERT_NE(socket->Handle(), INVALID_SOCKET);
    // The handle is blocking and not connected: a recv on it would fail.
    EXPECT_EQ(socket->ReceiveText(), "");
    // A recv that fails closes the handle, so a handle still open shows that none was tried.
    EXPECT_NE(socket->Handle(), INVALID_SOCKET);
}

// What each notification does to a connected component.
TEST_F(ClientSocket, NotificationTable)
{
    // The notifications are handed straight to the component, so codes can be tried that a real
    // connection would hardly produce. An empty failure means that nothing may be thrown.
    struct Case {
        uint16_t event;
        uint16_t error;
        bool connectedBefore;
        std::vector<std::string> events;
        QString failure;
    };
    // A close is reported alike with or without an error code, but only if the component was
    // connected. Unknown events, and out-of-band data, change nothing. An error on connect throws
    // instead of raising events.
    const Case cases[] = {
        {FD_READ, 0, true, {"read"}, {}},
        {FD_WRITE, 0, true, {"write"}, {}},
        {FD_OOB, 0, true, {}, {}},
        {64, 0, true, {}, {}},
        {0, 0, true, {}, {}},
        {FD_CLOSE, 0, true, {"disconnect", "info 7"}, {}},
        {FD_CLOSE, 10054, true, {"disconnect", "info 7"}, {}},
        {FD_CLOSE, 0, false, {}, {}},
        {FD_CONNECT, 0, false, {"info 3", "connect"}, {}},
        {FD_CONNECT, 10060, false, {}, "Open failed: WSAETIMEDOUT (connection timed out)"},
        {FD_CONNECT, 10013, false, {}, "Open failed: permission denied"},
        {FD_CONNECT, 10000, false, {}, "Open failed: unknown error"},
    };
    for (const Case& test : cases) {
        TClientSocket target;
        target.SetAddress("");
        target.SetTimeOut(5);
        QObject::connect(&target, &TSockCtrl::OnTimeOut, [](QObject*, TSocket*) {});
        // The failed Open leaves what the table needs: an open handle, an armed time-out and no
        // connection whose real notifications could mix in.
        EXPECT_THROW(target.Open(), ESockError);
        TSocket* socket = target.Socket();
        // A successful connect is played first, which marks the component connected and disarms
        // its time-out.
        if (test.connectedBefore)
            target.HandleNotification({socket->Handle(), FD_CONNECT, 0});
        ASSERT_EQ(target.Connected(), test.connectedBefore);
        // Made only after that preparation, so the events of the played connect are not in this
        // log.
        EventLog events(target);
        QObject::connect(&target, &TSockCtrl::OnRead, [&](QObject*, TSocket*) { events.events.push_back("read"); });
        const bool armed = target.Timing();
        try {
            target.HandleNotification({socket->Handle(), test.event, test.error});
            EXPECT_TRUE(test.failure.isEmpty()) << test.event << " did not fail";
        } catch (const ESockError& error) {
            EXPECT_EQ(error.Message, test.failure) << test.event;
            EXPECT_EQ(socket->Handle(), INVALID_SOCKET);
            EXPECT_TRUE(target.Timing()) << "a failed connect disarmed the time-out";
        }
        EXPECT_EQ(events.events, test.events) << test.event << " " << test.error;
        // A notification that does nothing must not touch the time-out either: it stays disarmed
        // in the connected cases and armed for the close that came before any connect.
        if (test.events.empty() && test.failure.isEmpty()) {
            EXPECT_EQ(target.Timing(), armed) << test.event;
        }
        // The component keeps the same socket object in every case, even where the failure closed
        // its handle.
        EXPECT_EQ(target.Socket(), socket);
    }
}

} // namespace
