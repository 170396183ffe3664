#pragma once

#include "ui_Ircconn.h"

#include <QDialog>

// The connect dialog: server, port, nick and full name of a new connection.
// Created once and only shown and hidden, so it keeps what the user typed.
class TConnectDlg : public QDialog, public Ui::TConnectDlg {
    Q_OBJECT
public:
    explicit TConnectDlg(QWidget* parent = nullptr);
};

extern TConnectDlg* ConnectDlg;
