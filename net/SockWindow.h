#pragma once

#include "Sockets.h"

#include <QObject>
#include <QSet>
#include <QSocketNotifier>

#include <cstdint>
#include <map>
#include <memory>

// The hidden notification window of a socket component. It turns the
// readiness of its registered sockets into notifications with the meaning
// the components rely on, and delivers them to the owner's
// HandleNotification one at a time, in order, as posted events on the
// user-interface thread:
//   FD_CONNECT once, when the connect completes (with its error, if any);
//     over TLS only once the handshake has verified the server (or failed);
//   FD_WRITE once after the connect, and again when room comes back after
//     a send that would have blocked;
//   FD_READ when data waits; the next one only after the next recv (over
//     TLS when decrypted data waits, announced at once when it is already
//     buffered);
//   FD_CLOSE once, when the peer has closed and nothing is left to read.
// Exceptions thrown by HandleNotification leave the posted event, so the
// application's default error box shows them.
class TSockWindow : public QObject {
    Q_OBJECT
public:
    explicit TSockWindow(TSockCtrl* owner);
    // Closes the handles opened through this window that are still open:
    // nothing could reach them any more.
    ~TSockWindow() override;

    // A new handle opened for the owner.
    void Adopt(TSocketHandle handle);
    // Makes the handle non-blocking and has the events of mask reported;
    // with a TLS session, the handshake runs after the connect.
    void Select(TSocketHandle handle, uint16_t mask, std::shared_ptr<TTlsSession> tls = nullptr);
    // The handle's connect has been started.
    void ConnectStarted(TSocketHandle handle);
    // A recv was made on the handle: read readiness is watched again.
    void Received(TSocketHandle handle);
    // A send on the handle would have blocked.
    void SendBlocked(TSocketHandle handle);
    // TLS output waits for room in the socket; it is sent without a
    // notification.
    void OutputWaiting(TSocketHandle handle);
    // The handle is about to be closed: no notification for it follows,
    // not even one already queued.
    void Forget(TSocketHandle handle);

protected:
    bool event(QEvent* event) override;

private:
    struct Watch {
        uint64_t serial = 0; // tells a registration from a later one on a reused handle
        uint16_t mask = 0;
        bool connected = false;  // the connect completed without error
        bool peerClosed = false; // FD_CLOSE has been reported
        std::shared_ptr<TTlsSession> tls;
        bool handshaking = false; // the TCP connect is done, the TLS handshake is not
        bool sendBlocked = false; // a TLS send was refused: FD_WRITE once the output is out
        bool readQueued = false;  // an FD_READ waits in the event queue
        std::unique_ptr<QSocketNotifier> readable;
        std::unique_ptr<QSocketNotifier> writable;
    };

    Watch* find(TSocketHandle handle);
    void post(TSocketHandle handle, Watch& watch, uint16_t event, uint16_t error, const ShortString& failure = {});
    void becameReadable(TSocketHandle handle);
    void becameWritable(TSocketHandle handle);
    void advanceHandshake(TSocketHandle handle, Watch& watch);
    void checkSecureInput(TSocketHandle handle, Watch& watch);

    TSockCtrl* owner;
    QSet<TSocketHandle> adopted;
    std::map<TSocketHandle, Watch> watches;
};
