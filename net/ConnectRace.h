#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The addresses in the order they are tried: the families alternate,
// starting with the resolver's first choice, each family in its own order.
QList<QHostAddress> InterleaveFamilies(const QList<QHostAddress>& addresses);

// Connects to the addresses of a host in turn, without blocking, as "Happy
// Eyeballs" does: the next attempt starts as soon as one fails, or when one
// has been under way for 250 ms without an answer; the first connect that
// completes wins and ends the others.
class TConnectRace : public QObject {
public:
    // Won: the connected handle (the caller owns it now) and its address.
    // Lost: the Windows Sockets error of the attempt that failed last.
    using TWon = std::function<void(int handle, const QHostAddress& address)>;
    using TLost = std::function<void(int16_t error)>;

    TConnectRace(QList<QHostAddress> addresses, uint16_t port, TWon won, TLost lost);
    // Closes the attempts still under way.
    ~TConnectRace() override;

    // Starts the first attempt; won or lost may be called before it returns.
    void Start();

    static constexpr int AttemptDelayMs = 250;

private:
    struct Attempt {
        int handle;
        QHostAddress address;
        std::unique_ptr<QSocketNotifier> done;
    };

    void startNext();
    void attemptDone(int handle);
    void failed(int error);
    void won(size_t index);

    QList<QHostAddress> addresses;
    qsizetype next = 0;
    uint16_t port;
    TWon onWon;
    TLost onLost;
    std::vector<Attempt> attempts;
    QTimer nextAttempt;
    int16_t lastError = 0;
};
