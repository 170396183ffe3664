#pragma once

#include "irc/ServerPort.h"
#include "platform/Binder.h"
#include "ui_Ircconn.h"

#include <QDialog>

// The connect dialog: server, port, nick and full name of a new connection.
// Created once and only shown and hidden, so it keeps what the user typed.
class TConnectDlg : public QDialog, public Ui::TConnectDlg {
    Q_OBJECT
public:
    explicit TConnectDlg(QWidget* parent = nullptr);
    // The form's event bindings, for the test that every binding resolves.
    const TBinder& Binder() const { return binder; }

public slots:
    // Starts connecting to the server and port of the dialog and shows the
    // status box. A port that is not a whole number from 0 to 65535 raises
    // the conversion error, and nothing starts. Port 6697, or a port
    // written with a leading "+", connects over TLS. The host field may
    // carry a port of its own, which wins ("[::1]:6697", see
    // irc/ServerHost.h); a host field that names no server raises
    // ESockError saying why. An attempt that fails to start leaves the
    // window at Connect.
    void OKBtnClick(QObject* Sender = nullptr);
    // Disconnects (the window returns to Idle), then hides the dialog.
    void CancelBtnClick(QObject* Sender = nullptr);

protected:
    // Escape and the window manager's close act as the Cancel button.
    void reject() override;

private:
    TBinder binder{this}; // last: destroyed first (platform/Binder.h)
};

extern TConnectDlg* ConnectDlg;
