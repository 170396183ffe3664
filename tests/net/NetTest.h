#pragma once

// Helpers for the socket tests: a listener on 127.0.0.1 that the test
// controls, a record of a component's events, and waiting on the event loop.

#include "net/Sockets.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// A listening TCP socket on 127.0.0.1 (or ::1) with a free port.
class Listener {
public:
    // A machine without IPv6 loopback gives an IPv6 listener that is not
    // Listening(); the test skips then.
    explicit Listener(int family = AF_INET)
    {
        fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        TSockAddr address =
            SockAddrOf(QHostAddress(family == AF_INET6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost), 0);
        socklen_t length = SockAddrLength(address);
        if (fd < 0 || ::bind(fd, &address.Any, length) != 0 || ::listen(fd, 4) != 0
            || ::getsockname(fd, &address.Any, &length) != 0) {
            if (family == AF_INET)
                ADD_FAILURE() << "no listener";
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
        port = ntohs(family == AF_INET6 ? address.V6.sin6_port : address.V4.sin_port);
    }
    ~Listener()
    {
        for (int peer : peers)
            ::close(peer);
        if (fd >= 0)
            ::close(fd);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // The next connection from the component, or -1 after two seconds.
    // The event loop runs meanwhile: the component's connect may start
    // only once its host lookup has answered.
    int Accept()
    {
        pollfd waiting{fd, POLLIN, 0};
        if (!WaitUntil([&] { return ::poll(&waiting, 1, 0) == 1; }, 2000))
            return -1;
        int peer = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        peers.push_back(peer);
        return peer;
    }
    // Stops listening: connects to the port are refused from now on.
    void StopListening()
    {
        ::close(fd);
        fd = -1;
    }

    bool Listening() const { return fd >= 0; }

    int fd;
    uint16_t port;
    std::vector<int> peers;
};

// While it lives, the process cannot open another file descriptor.
//
// The undefined-behaviour sanitizer needs a pipe the first time it checks
// the type of an object of some class, so the code about to run without
// descriptors is rehearsed first, while the checks can still be made.
class NoFreeDescriptors {
public:
    explicit NoFreeDescriptors(const std::function<void()>& rehearsal)
    {
        rehearsal();
        ::getrlimit(RLIMIT_NOFILE, &saved);
        int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit lowered = saved;
        lowered.rlim_cur = rlim_t(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~NoFreeDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved); }

private:
    rlimit saved{};
};

// Sends 255-byte lines until the socket takes no more; how many it took.
inline int FillSendBuffer(TSocket* socket)
{
    const ShortString line(std::string(255, 'w'));
    int sends = 0;
    do
        socket->SendText(line);
    while (socket->LastSent() != 0 && ++sends < 100000);
    return sends;
}

inline bool DescriptorOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// While it lives, host names are looked up by this resolver: every name
// gives the same addresses, after the given delay, as the system's
// resolver would give them through the event loop.
class FakeResolver {
public:
    FakeResolver(int delayMs, QList<QHostAddress> answer)
    {
        SetHostResolver([this, delayMs, answer](const QString& name, QObject* context, THostFound found) {
            names.push_back(name);
            QTimer::singleShot(delayMs, Qt::PreciseTimer, context, [found = std::move(found), answer] { found(answer); });
        });
    }
    ~FakeResolver() { SetHostResolver({}); }
    FakeResolver(const FakeResolver&) = delete;
    FakeResolver& operator=(const FakeResolver&) = delete;

    QStringList names; // the names asked for, in order
};

// Everything a component raises, in order, as short words.
struct EventLog {
    explicit EventLog(TClientSocket& component)
    {
        QObject::connect(&component, &TSockCtrl::OnInfo, [this](QObject*, TSockInfo code) {
            events.push_back("info " + std::to_string(int(code)));
        });
        QObject::connect(&component, &TClientSocket::OnConnect, [this](QObject*, TSocket*) { events.push_back("connect"); });
        QObject::connect(&component, &TSockCtrl::OnDisconnect, [this](QObject*, TSocket*) { events.push_back("disconnect"); });
        QObject::connect(&component, &TSockCtrl::OnWrite, [this](QObject*, TSocket*) { events.push_back("write"); });
    }
    int Count(const std::string& event) const { return int(std::count(events.begin(), events.end(), event)); }
    bool Has(const std::string& event) const { return Count(event) > 0; }

    std::vector<std::string> events;
};

// Every socket test answers boxes from a script: an error that reaches the
// default error box must not open a real one.
class SocketTest : public testing::Test {
protected:
    ScriptedResponder responder;

    std::vector<QString> Errors() const { return responder.messages(TMsgDlgType::mtError); }
};
