#include "Ircconn.h"

TConnectDlg* ConnectDlg = nullptr;

TConnectDlg::TConnectDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Connect IRC Server"));
}
