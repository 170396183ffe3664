// The demo peer: a small IRC bot for trying the program on a private server.
// It joins a channel, greets whoever joins, and answers everything said
// there (and privately to it). It retries the connection for a while, so
// it may be started before the server is ready.
//
//   chatova-demo-peer [host [port [channel [nick]]]]
#include "DemoReplies.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace {

// Runs entirely on the socket's signals: connecting sends the registration, incoming data is cut
// into lines and handled, and an error before the connection is up leads to another attempt.
class DemoPeer : public QObject {
public:
    DemoPeer(QString host, quint16 port, QByteArray channel, QByteArray nick)
        : host(std::move(host)), port(port), channel(std::move(channel)), nick(std::move(nick))
    {
        connect(&socket, &QTcpSocket::connected, this, &DemoPeer::registerUser);
        connect(&socket, &QTcpSocket::readyRead, this, &DemoPeer::readLines);
        connect(&socket, &QTcpSocket::errorOccurred, this, &DemoPeer::retryLater);
        connect(&socket, &QTcpSocket::disconnected, this, [] {
            std::fprintf(stderr, "demo peer: the server closed the connection\n");
            QCoreApplication::exit(0);
        });
    }

    void start() { socket.connectToHost(host, port); }

private:
    void retryLater()
    {
        // An error on a connection that is still up is no failed attempt; if the connection then
        // closes, the disconnected handler ends the program.
        if (socket.state() == QTcpSocket::ConnectedState)
            return;
        // The count is not reset, so 50 retries, 200 ms apart, are allowed in all; the next
        // failure ends the program with code 1.
        if (++attempts > 50) {
            std::fprintf(stderr, "demo peer: cannot reach %s:%u\n", qPrintable(host), unsigned(port));
            QCoreApplication::exit(1);
            return;
        }
        // Returns the socket to its unconnected state, which connectToHost() needs for a new
        // attempt.
        socket.abort();
        QTimer::singleShot(200, this, &DemoPeer::start);
    }

    void send(const QByteArray& line) { socket.write(line + "\r\n"); }

    void registerUser()
    {
        send("NICK " + nick);
        send("USER " + nick + " demo 127.0.0.1 :Chatova demo peer");
    }

    void readLines()
    {
        // TCP keeps no line boundaries, so a read may end in mid-line. After "PING :a\r\nPI" the
        // first line is handled and "PI" waits in pending for the next read.
        pending += socket.readAll();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            handle(line);
        }
    }

    // Splits ":ann!a@host PRIVMSG #chat :hi there" into the sender "ann", the words "PRIVMSG" and
    // "#chat", and the trailing text "hi there".
    void handle(const QByteArray& line)
    {
        // A ping comes without a prefix, so it is tested before lines lacking one are dropped.
        // Servers disconnect clients that leave pings unanswered.
        if (line.startsWith("PING ")) {
            send("PONG " + line.mid(5));
            return;
        }
        // :prefix COMMAND params... [:trailing]
        if (!line.startsWith(':'))
            return;
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            return;
        const QByteArray prefix = line.mid(1, space - 1);
        // A server's prefix has no '!' and is kept whole.
        const QByteArray sender = prefix.left(prefix.indexOf('!') < 0 ? prefix.size() : prefix.indexOf('!'));
        QByteArray rest = line.mid(space + 1);
        QByteArray trailing;
        const qsizetype colon = rest.indexOf(" :");
        if (colon >= 0) {
            trailing = rest.mid(colon + 2);
            rest = rest.left(colon);
        }
        const QList<QByteArray> words = rest.split(' ');
        const QByteArray& command = words.value(0);

        // Welcome, end of the message of the day, and no such message: whichever arrives first
        // triggers the join, and the flag stops the others from repeating it.
        if (command == "001" || command == "376" || command == "422") {
            if (!joined) {
                joined = true;
                send("JOIN " + channel);
            }
        } else if (command == "433") {
            // The member itself changes, so the comparisons with the sender below use the new
            // nick.
            nick += '_'; // the nick is taken: try another
            send("NICK " + nick);
        } else if (command == "JOIN" && sender != nick) {
            // Servers send the channel either as trailing text or as a plain parameter. The peer's
            // own join is skipped by the sender test.
            say(trailing.isEmpty() ? words.value(1) : trailing, GreetingFor(sender));
        } else if (command == "PRIVMSG" && sender != nick) {
            const QByteArray target = words.value(1);
            // A private message is addressed to the peer's own nick, so its answer goes to the
            // sender; a channel message is answered in the channel.
            say(target == nick ? sender : target, ReplyTo(sender, trailing));
        }
    }

    void say(const QByteArray& target, const QByteArray& text)
    {
        if (!text.isEmpty())
            send("PRIVMSG " + target + " :" + text);
    }

    QString host;
    quint16 port;
    QByteArray channel;
    QByteArray nick;
    QTcpSocket socket;
    QByteArray pending;
    bool joined = false;
    int attempts = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    // Arguments count by position, so giving a channel means giving host and port as well.
    DemoPeer peer(args.value(1, QStringLiteral("127.0.0.1")), quint16(args.value(2, QStringLiteral("6667")).toUInt()),
                  args.value(3, QStringLiteral("#chat")).toUtf8(), args.value(4, QStringLiteral("Chatty")).toUtf8());
    peer.start();
    // The exit code is the one passed to QCoreApplication::exit() by the peer's handlers.
    return application.exec();
}
