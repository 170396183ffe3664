// Lines waiting behind an open box, as a whole-process run: a server on
// 127.0.0.1 raises a box with its first line and, while the box stays
// open, floods the main window with `lines` lines of `length` bytes (0:
// empty lines), a PING after every `ping-every` of them. The box closes
// once the last PING is answered; the window then interprets what waited.
// Printed: the longest wait for a PONG while the box was open and after it,
// the peak memory of the process with the box open and at the end, how
// long a key typed when the box closed (and one every 50 ms afterwards)
// waited for the window, the longest time the event loop was away while
// the waiting lines were interpreted, and how long they took (the run
// stops after `drain-seconds`).
//
//     build/release/bench/waiting_lines_bench [lines] [length] [ping-every] [drain-seconds]
//
// Build it with CMAKE_BUILD_TYPE=Release for figures worth quoting.
#include "app/ConnectionState.h"
#include "app/Forms.h"
#include "app/Irc.h"
#include "net/Sockets.h"
#include "platform/Application.h"
#include "platform/ModalBox.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's peak resident memory so far, in MB.
double PeakMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

bool SendAll(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(size_t(sent));
    }
    return true;
}

// The server: its probes with the times they were sent and answered.
class FloodServer {
public:
    FloodServer()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("listen");
            std::exit(1);
        }
        port = ntohs(address.sin_port);
    }
    ~FloodServer()
    {
        stop = true;
        if (writer.joinable())
            writer.join();
        if (client >= 0)
            ::shutdown(client, SHUT_RDWR);
        if (reader.joinable())
            reader.join();
        if (client >= 0)
            ::close(client);
        ::close(listener);
    }

    // Accepts the window's connection, raises the box, floods once boxOpen
    // holds, and probes every 250 ms afterwards until stopped.
    void Start(size_t lines, size_t length, size_t pingEvery, const std::atomic<bool>& boxOpen)
    {
        writer = std::thread([=, this, &boxOpen] {
            client = ::accept(listener, nullptr, nullptr);
            reader = std::thread([this] { readAnswers(); });
            SendAll(client, ":irc.example.net 401 me bob :No such nick\r\n");
            while (!boxOpen)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const std::string line = length == 0 ? std::string() : ":irc.example.net 999 me :" + std::string(length - 25, 'x');
            std::string batch;
            for (size_t i = 0; i < pingEvery; ++i)
                batch += line + "\r\n";
            for (size_t sent = 0; sent < lines && !stop; sent += pingEvery) {
                const size_t count = std::min(pingEvery, lines - sent);
                SendAll(client, std::string_view(batch).substr(0, count * (line.size() + 2)));
                probe(true);
            }
            SendAll(client, ":irc.example.net 999 me :the last line\r\n");
            probe(true);
            while (!answeredAll(true) && !stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            floodAnswered = true;
            while (!stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                probe(false);
            }
        });
    }

    uint16_t Port() const { return port; }
    // All the probes of the flood have been answered.
    std::atomic<bool> floodAnswered = false;

    // The longest wait for an answer of the probes sent with the box open
    // or after it, and whether every one was answered.
    struct Waits {
        double longestMs = 0;
        size_t probes = 0;
        size_t unanswered = 0;
    };
    Waits WaitsOf(bool behindTheBox)
    {
        std::lock_guard lock(mutex);
        Waits waits;
        for (const auto& [token, probe] : probes) {
            if (probe.behindTheBox != behindTheBox)
                continue;
            ++waits.probes;
            if (probe.answeredMs < 0) {
                ++waits.unanswered;
                waits.longestMs = std::max(waits.longestMs, MsSince(probe.sent));
            } else {
                waits.longestMs = std::max(waits.longestMs, probe.answeredMs);
            }
        }
        return waits;
    }

private:
    struct Probe {
        Clock::time_point sent;
        double answeredMs = -1;
        bool behindTheBox = false;
    };

    void probe(bool behindTheBox)
    {
        int token = 0;
        {
            std::lock_guard lock(mutex);
            token = nextToken++;
            probes[token] = {Clock::now(), -1, behindTheBox};
        }
        SendAll(client, "PING :" + std::to_string(token) + "\r\n");
    }

    bool answeredAll(bool behindTheBox)
    {
        std::lock_guard lock(mutex);
        return std::all_of(probes.begin(), probes.end(), [&](const auto& entry) {
            return entry.second.behindTheBox != behindTheBox || entry.second.answeredMs >= 0;
        });
    }

    void readAnswers()
    {
        std::string received;
        char bytes[4096];
        for (;;) {
            const ssize_t n = ::recv(client, bytes, sizeof bytes, 0);
            if (n <= 0)
                return;
            received.append(bytes, size_t(n));
            for (size_t end; (end = received.find("\r\n")) != std::string::npos; received.erase(0, end + 2)) {
                const std::string_view line = std::string_view(received).substr(0, end);
                if (!line.starts_with("PONG :"))
                    continue;
                std::lock_guard lock(mutex);
                auto found = probes.find(std::atoi(std::string(line.substr(6)).c_str()));
                if (found != probes.end() && found->second.answeredMs < 0)
                    found->second.answeredMs = MsSince(found->second.sent);
            }
        }
    }

    int listener = -1;
    int client = -1;
    uint16_t port = 0;
    std::thread writer;
    std::thread reader;
    std::atomic<bool> stop = false;
    std::mutex mutex;
    std::map<int, Probe> probes;
    int nextToken = 0;
};

// Holds the first box open until the server's flood is answered; the
// others close at once.
class HoldingResponder : public ModalResponder {
public:
    explicit HoldingResponder(FloodServer& server) : server(server) {}

    void Message(TMsgDlgType /*type*/, const QString& /*text*/) override
    {
        if (boxes++ > 0)
            return;
        QEventLoop box;
        QTimer look;
        QElapsedTimer open;
        open.start();
        QObject::connect(&look, &QTimer::timeout, &box, [&] {
            if (server.floodAnswered || open.elapsed() > 600000)
                box.quit();
        });
        look.start(5);
        boxOpen = true;
        box.exec();
        peakBehindTheBox = PeakMegabytes();
        closed = Clock::now();
    }
    bool Input(const QString& /*caption*/, const QString& /*prompt*/, QString& /*value*/) override { return false; }
    bool Question(const QString& /*text*/) override { return false; }

    FloodServer& server;
    std::atomic<bool> boxOpen = false;
    int boxes = 0;
    double peakBehindTheBox = 0;
    Clock::time_point closed;
};

// Times the keys posted to a widget, from posting to handling.
class KeyTimer : public QObject {
public:
    explicit KeyTimer(QWidget* widget) : widget(widget) { widget->installEventFilter(this); }

    void Post()
    {
        posted = Clock::now();
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    }
    double firstMs = -1;
    double longestMs = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const double waited = MsSince(posted);
            if (firstMs < 0)
                firstMs = waited;
            longestMs = std::max(longestMs, waited);
        }
        return false;
    }

private:
    QWidget* widget;
    Clock::time_point posted;
};

} // namespace

int main(int argc, char** argv)
{
    const size_t lines = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 7000000;
    const size_t length = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0;
    const size_t pingEvery = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 100000;
    const int drainSeconds = argc > 4 ? std::atoi(argv[4]) : 20;
    if (length != 0 && (length < 26 || length > 510)) {
        std::fprintf(stderr, "length: 0 or 26 to 510 bytes\n");
        return 2;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    TApplication application(argc, argv);
    ResetConnectionState();
    CurrentNick = "me";
    CreateForms();
    IRCForm->show();

    FloodServer server;
    HoldingResponder responder(server);
    SetModalResponder(&responder);
    server.Start(lines, length, pingEvery, responder.boxOpen);

    IRCForm->ClientSocket1->SetAddress("127.0.0.1");
    IRCForm->ClientSocket1->SetPort(server.Port());
    IRCForm->ClientSocket1->Open();
    QElapsedTimer started;
    started.start();
    while (!ServerSocket && started.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    // Only the server's lines travel: no login.
    IRCForm->Timer1->SetInterval(0);

    // From the box's close: a key now and one every 50 ms, and the gaps of
    // the event loop, until the last line is interpreted.
    KeyTimer keys(IRCForm->Edit2);
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] { keys.Post(); });
    double longestGapMs = 0;
    Clock::time_point lastTurn;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, MsSince(lastTurn));
        lastTurn = Clock::now();
    });
    const LineString lastLine(":irc.example.net 999 me :the last line");
    bool boxClosed = false;
    while (!(boxClosed && (CurrentLine == lastLine || MsSince(responder.closed) > drainSeconds * 1000.0))) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        if (!boxClosed && responder.closed != Clock::time_point()) {
            boxClosed = true;
            keys.Post();
            typing.start(50);
            lastTurn = Clock::now();
            turns.start(0);
        }
        if (started.elapsed() > 600000) {
            std::fprintf(stderr, "no end after ten minutes\n");
            break;
        }
    }
    const bool drained = CurrentLine == lastLine;
    const double drainMs = MsSince(responder.closed);
    typing.stop();
    turns.stop();

    const FloodServer::Waits behind = server.WaitsOf(true);
    const FloodServer::Waits after = server.WaitsOf(false);
    std::printf("lines %zu of %zu bytes, a PING every %zu\n", lines, length, pingEvery);
    std::printf("box open: peak memory %.1f MB; PONG within %.0f ms at most (%zu probes, %zu unanswered)\n",
                responder.peakBehindTheBox, behind.longestMs, behind.probes, behind.unanswered);
    std::printf("box closed: first key after %.1f ms, keys every 50 ms within %.1f ms, event loop away %.1f ms at "
                "most\n",
                keys.firstMs, keys.longestMs, longestGapMs);
    std::printf("            PONG within %.0f ms at most (%zu probes, %zu unanswered)\n", after.longestMs,
                after.probes, after.unanswered);
    std::printf("            %s in %.1f s; peak memory at the end %.1f MB\n",
                drained ? "every waiting line interpreted" : "interpretation stopped", drainMs / 1000, PeakMegabytes());

    SetModalResponder(nullptr);
    DestroyForms();
    return 0;
}
