#include "SockWindow.h"

#include "TlsSession.h"

#include <QCoreApplication>
#include <QEvent>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QEvent::Type NotifyEventType = QEvent::Type(QEvent::registerEventType());

uint64_t NextSerial = 0;

// One notification in the event queue. Serial 0 belongs to no
// registration and is always delivered.
class TNotifyEvent : public QEvent {
public:
    TNotifyEvent(const TSockMessage& message, uint64_t serial)
        : QEvent(NotifyEventType), Message(message), Serial(serial)
    {
    }
    TSockMessage Message;
    uint64_t Serial;
};

} // namespace

TSockWindow::TSockWindow(TSockCtrl* owner) : owner(owner) {}

TSockWindow::~TSockWindow()
{
    watches.clear();
    for (TSocketHandle handle : adopted)
        ::close(handle);
}

void TSockWindow::Adopt(TSocketHandle handle)
{
    adopted.insert(handle);
}

void TSockWindow::Select(TSocketHandle handle, uint16_t mask, std::shared_ptr<TTlsSession> tls)
{
    ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) | O_NONBLOCK);
    Watch& watch = watches[handle];
    watch.serial = ++NextSerial;
    watch.mask = mask;
    watch.connected = false;
    watch.peerClosed = false;
    watch.tls = std::move(tls);
    watch.handshaking = false;
    watch.sendBlocked = false;
    watch.readQueued = false;
    watch.readable = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
    watch.readable->setEnabled(false);
    connect(watch.readable.get(), &QSocketNotifier::activated, this, [this, handle] { becameReadable(handle); });
    watch.writable = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Write);
    watch.writable->setEnabled(false);
    connect(watch.writable.get(), &QSocketNotifier::activated, this, [this, handle] { becameWritable(handle); });
}

void TSockWindow::ConnectStarted(TSocketHandle handle)
{
    // A connect in progress completes when the socket turns writable.
    if (Watch* watch = find(handle); watch && !watch->connected)
        watch->writable->setEnabled(true);
}

void TSockWindow::Received(TSocketHandle handle)
{
    Watch* watch = find(handle);
    if (!watch || !watch->connected || watch->peerClosed)
        return;
    // Decrypted data may be buffered already, with nothing more to come
    // from the socket: it is announced without waiting for it.
    if (watch->tls)
        checkSecureInput(handle, *watch);
    else
        watch->readable->setEnabled(true);
}

void TSockWindow::SendBlocked(TSocketHandle handle)
{
    if (Watch* watch = find(handle); watch && watch->connected) {
        watch->sendBlocked = true;
        watch->writable->setEnabled(true);
    }
}

void TSockWindow::OutputWaiting(TSocketHandle handle)
{
    if (Watch* watch = find(handle); watch && watch->connected)
        watch->writable->setEnabled(true);
}

void TSockWindow::Forget(TSocketHandle handle)
{
    watches.erase(handle);
    adopted.remove(handle);
}

bool TSockWindow::event(QEvent* event)
{
    if (event->type() != NotifyEventType)
        return QObject::event(event);
    auto* notify = static_cast<TNotifyEvent*>(event);
    if (notify->Serial != 0) {
        Watch* watch = find(notify->Message.Handle);
        if (!watch || watch->serial != notify->Serial)
            return true; // the handle was closed after this was queued
        if (notify->Message.Event == FD_READ)
            watch->readQueued = false;
    }
    owner->HandleNotification(notify->Message);
    return true;
}

TSockWindow::Watch* TSockWindow::find(TSocketHandle handle)
{
    auto found = watches.find(handle);
    return found == watches.end() ? nullptr : &found->second;
}

void TSockWindow::post(TSocketHandle handle, Watch& watch, uint16_t event, uint16_t error, const ShortString& failure)
{
    if (!(watch.mask & event))
        return;
    if (event == FD_READ)
        watch.readQueued = true;
    QCoreApplication::postEvent(this, new TNotifyEvent({handle, event, error, failure}, watch.serial));
}

void TSockWindow::becameWritable(TSocketHandle handle)
{
    Watch* watch = find(handle);
    if (!watch)
        return;
    watch->writable->setEnabled(false);
    if (watch->connected) {
        if (watch->tls) {
            // TLS output is sent first; room for the caller comes after it.
            if (watch->tls->Flush() == TTlsSession::TFlush::Blocked) {
                watch->writable->setEnabled(true);
                return;
            }
            if (!watch->sendBlocked)
                return;
            watch->sendBlocked = false;
        }
        post(handle, *watch, FD_WRITE, 0);
        return;
    }
    if (watch->handshaking) {
        advanceHandshake(handle, *watch);
        return;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error != 0) {
        post(handle, *watch, FD_CONNECT, uint16_t(WinSockError(error)));
        return;
    }
    if (watch->tls) {
        watch->handshaking = true;
        advanceHandshake(handle, *watch);
        return;
    }
    watch->connected = true;
    post(handle, *watch, FD_CONNECT, 0);
    post(handle, *watch, FD_WRITE, 0);
    watch->readable->setEnabled(true);
}

void TSockWindow::becameReadable(TSocketHandle handle)
{
    Watch* watch = find(handle);
    if (!watch)
        return;
    // Quiet until the next recv, whatever is found now.
    watch->readable->setEnabled(false);
    if (watch->tls) {
        if (watch->connected)
            checkSecureInput(handle, *watch);
        else if (watch->handshaking)
            advanceHandshake(handle, *watch);
        return;
    }
    char byte;
    ssize_t waiting = ::recv(handle, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (waiting > 0) {
        post(handle, *watch, FD_READ, 0);
        return;
    }
    if (waiting < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        watch->readable->setEnabled(true);
        return;
    }
    // Readable with nothing to read: the peer has closed (or reset) the
    // connection. That is reported once.
    watch->peerClosed = true;
    post(handle, *watch, FD_CLOSE, waiting == 0 ? 0 : uint16_t(WinSockError(errno)));
}

void TSockWindow::advanceHandshake(TSocketHandle handle, Watch& watch)
{
    switch (watch.tls->Handshake()) {
    case TTlsSession::TStep::Done:
        watch.handshaking = false;
        watch.connected = true;
        post(handle, watch, FD_CONNECT, 0);
        post(handle, watch, FD_WRITE, 0);
        // The server's first records may have come with its last handshake
        // message.
        checkSecureInput(handle, watch);
        break;
    case TTlsSession::TStep::WantRead:
        watch.readable->setEnabled(true);
        break;
    case TTlsSession::TStep::WantWrite:
        watch.writable->setEnabled(true);
        break;
    case TTlsSession::TStep::Failed:
        // Nothing more comes of this handle; the connect reports why.
        watch.handshaking = false;
        post(handle, watch, FD_CONNECT, 0, watch.tls->FailureText());
        break;
    }
}

void TSockWindow::checkSecureInput(TSocketHandle handle, Watch& watch)
{
    const TTlsSession::TInput input = watch.tls->Waiting();
    if (input == TTlsSession::TInput::Data) {
        if (!watch.readQueued)
            post(handle, watch, FD_READ, 0);
    } else if (input == TTlsSession::TInput::Nothing) {
        watch.readable->setEnabled(true);
    } else {
        // The server's close, or a connection that TLS can no longer carry.
        watch.peerClosed = true;
        post(handle, watch, FD_CLOSE, input == TTlsSession::TInput::Closed ? 0 : uint16_t(WinSockError(ECONNABORTED)));
    }
    // Reading may have produced an answer that the socket had no room for.
    if (watch.tls->Backlog())
        watch.writable->setEnabled(true);
}
