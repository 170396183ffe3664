// Receive cost of the client socket: a flood from the server read the way
// the main window reads it, at most 255 bytes per read notification.
#include "net/Sockets.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

// Client and server end share this one thread: each pass pushes a flood into the accepted peer
// socket and turns the event loop until OnRead has counted every byte.
void ReceiveFlood(benchmark::State& state)
{
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one at bind; getsockname then writes it back
    // for SetPort.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    TClientSocket component;
    bool connected = false;
    int64_t received = 0;
    // Never reset between passes, unlike received, because it is reported as a rate over the whole
    // run.
    int64_t notifications = 0;
    QObject::connect(&component, &TClientSocket::OnConnect, [&](QObject*, TSocket*) { connected = true; });
    QObject::connect(&component, &TSockCtrl::OnRead, [&](QObject*, TSocket* socket) {
        received += socket->ReceiveText().length();
        ++notifications;
    });
    component.SetAddress("127.0.0.1");
    component.SetPort(ntohs(address.sin_port));
    component.Open();
    // Blocks without turning the event loop, so Open must already have started the connection.
    int peer = ::accept(listener, nullptr, nullptr);
    while (!connected)
        QCoreApplication::processEvents();

    const std::string flood(size_t(state.range(0)), 'x');
    for (auto _ : state) {
        received = 0;
        for (size_t sent = 0; sent < flood.size();) {
            // A blocking send on a full buffer would never return, as the reader only runs in
            // processEvents below; a refused send is simply tried again.
            ssize_t n = ::send(peer, flood.data() + sent, flood.size() - sent, MSG_DONTWAIT);
            if (n > 0)
                sent += size_t(n);
            QCoreApplication::processEvents();
        }
        // Drains what is still in transit, so no bytes spill into the next pass's count.
        while (received < int64_t(flood.size()))
            QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["notifications"] = benchmark::Counter(double(notifications), benchmark::Counter::kIsRate);
    component.Close();
    ::close(peer);
    ::close(listener);
}
// 65536 bytes at 255 per read take at least 258 notifications.
BENCHMARK(ReceiveFlood)->Arg(64 * 1024)->ArgName("bytes")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
