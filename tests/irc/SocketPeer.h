#pragma once

// The server end of a real connection: a listener on 127.0.0.1 that the
// main window's ClientSocket1 connects to, and the accepted socket that
// reads what the program sends and writes what a server would.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "net/Sockets.h"
#include "platform/Timer.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

class SocketPeer {
public:
    // Connects form's ClientSocket1 to a new listener; the login that the
    // connect event starts is stopped, so only the test's lines travel.
    explicit SocketPeer(TIRCForm& form)
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return;
        QSignalSpy connected(form.ClientSocket1, &TClientSocket::OnConnect);
        form.ClientSocket1->SetAddress("127.0.0.1");
        form.ClientSocket1->SetPort(server.serverPort());
        form.ClientSocket1->Open();
        if (!connected.wait(5000))
            return;
        // The event loop of the wait may have taken the connection already.
        if (!server.hasPendingConnections() && !server.waitForNewConnection(5000))
            return;
        form.Timer1->SetInterval(0);
        peer.reset(server.nextPendingConnection());
    }

    bool Ready() const { return peer != nullptr && ServerSocket != nullptr; }

    // Everything the program sent, once `count` bytes have arrived (or
    // what came within a few seconds).
    // The program's event loop runs meanwhile, so it can answer what it
    // received.
    QByteArray Receive(qsizetype count)
    {
        WaitUntil([&] { return peer->bytesAvailable() >= count; });
        return peer->readAll();
    }
    // What the program sent before it answered a "PING :sync": everything it
    // had to say about the lines it received before the probe.
    QByteArray ReceiveBeforeSync()
    {
        Send("PING :sync\r\n");
        const QByteArray answer = "PONG :sync\r\n";
        QByteArray bytes;
        WaitUntil([&] {
            bytes += peer->readAll();
            return bytes.endsWith(answer);
        });
        return bytes.endsWith(answer) ? bytes.chopped(answer.size()) : "no answer to PING :sync: " + bytes;
    }
    // Whatever arrives within a short while: for checking that nothing
    // does where the program cannot be asked (its reading is held, or its
    // connection is closed).
    QByteArray ReceiveNothing()
    {
        RunEventsFor(200);
        return peer->readAll();
    }

    // Writes and pushes the bytes into the program's receive buffer before
    // its event loop runs again, so its reads see them all at once.
    void Send(const QByteArray& bytes)
    {
        peer->write(bytes);
        while (peer->bytesToWrite() > 0)
            peer->waitForBytesWritten(1000);
    }

    // Closes the server's end, as a server that quits would.
    void Close() { peer->close(); }

private:
    QTcpServer server;
    std::unique_ptr<QTcpSocket> peer;
};

