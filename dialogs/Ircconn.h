#pragma once

#include "ui_Ircconn.h"

#include <QDialog>

// The connect dialog: server, port, nick and full name of a new connection.
// Created once and only shown and hidden, so it keeps what the user typed.
class TConnectDlg : public QDialog, public Ui::TConnectDlg {
    Q_OBJECT
public:
    explicit TConnectDlg(QWidget* parent = nullptr);

public slots:
    // Starts connecting to the server and port of the dialog and shows the
    // status box. A port that is not a whole number from 0 to 65535 raises
    // the conversion error, and nothing starts. Port 6697, or a port
    // written with a leading "+", connects over TLS.
    void OKBtnClick(QObject* Sender = nullptr);
    // Disconnects (the window returns to Idle), then hides the dialog.
    void CancelBtnClick(QObject* Sender = nullptr);

protected:
    // Escape and the window manager's close act as the Cancel button.
    void reject() override;
};

extern TConnectDlg* ConnectDlg;

// The port text as a number: a whole number from 0 to 65535, else
// EConvertError "'" + text + "' is not a valid integer value".
uint16_t PortFromText(const QString& text);

// What the port field asks for: the port, and whether over TLS. 6697 (the
// registered port of IRC over TLS) and a port written with one leading "+"
// ("+7000") mean TLS; any other port plain TCP. A field that holds no such
// port raises the same conversion error as PortFromText, naming the whole
// field ("'+' is not a valid integer value").
struct TServerPort {
    uint16_t Port;
    bool Secure;
};
TServerPort ServerPortFromText(const QString& text);
