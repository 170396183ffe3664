#include "Ircconn.h"

#include "DialogFrame.h"
#include "platform/TypingLimit.h"

TConnectDlg* ConnectDlg = nullptr;

TConnectDlg::TConnectDlg(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    ApplyTypingLimits(this);
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
    OKBtn->setFocus();
}
