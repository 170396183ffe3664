#include "Sockets.h"

#include <QMetaMethod>

TClientSocket::TClientSocket(QObject* owner) : TSockCtrl(owner) {}

void TClientSocket::Open(TSocketClass socketClass)
{
    socket.reset();
    socket = socketClass(this);
    socket->Open(host, address, service, port, options);
}

void TClientSocket::Close()
{
    if (socket)
        socket->Close();
}

void TClientSocket::HandleNotification(const TSockMessage& message)
{
    // Every notification is applied to the current socket object, whichever
    // handle it came from.
    if (!socket)
        return;
    switch (message.Event) {
    case FD_CONNECT:
        if (message.Error != 0 || !message.Failure.isEmpty()) {
            // Reported like a connect that fails at once; the time-out stays
            // armed, and OnConnect (the sign of a connection) is not raised.
            const ShortString text =
                message.Failure.isEmpty() ? "Open failed: " + ErrorInWords(int16_t(message.Error)) : message.Failure;
            socket->Close();
            if (isSignalConnected(QMetaMethod::fromSignal(&TClientSocket::OnConnectFailed))) {
                emit OnConnectFailed(this, socket.get(), text.toQString());
                break;
            }
            throw ESockError(text.toQString());
        }
        socket->connected = true;
        StopTimeOut();
        Info(siConnected);
        emit OnConnect(this, socket.get());
        break;
    case FD_CLOSE:
        if (socket->Connected()) {
            socket->closeError = message.Error;
            emit OnDisconnect(this, socket.get());
            StopTimeOut();
            Info(siDisconnected);
        }
        break;
    case FD_READ:
        emit OnRead(this, socket.get());
        break;
    case FD_WRITE:
        emit OnWrite(this, socket.get());
        break;
    default:
        break;
    }
}
