#include "Ircconn.h"

#include "DialogFrame.h"

TConnectDlg* ConnectDlg = nullptr;

TConnectDlg::TConnectDlg(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
    OKBtn->setFocus();
}
