#pragma once

#include <QDialog>

class TConnectDlg : public QDialog {
    Q_OBJECT
public:
    explicit TConnectDlg(QWidget* parent = nullptr);
};

extern TConnectDlg* ConnectDlg;
