#include "Ircconn.h"

#include "DialogFrame.h"
#include "app/Irc.h"
#include "platform/TypingLimit.h"

TConnectDlg* ConnectDlg = nullptr;

TConnectDlg::TConnectDlg(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    binder.BindEventProperties();
    ApplyTypingLimits(this);
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
    OKBtn->setFocus();
}

void TConnectDlg::OKBtnClick(QObject*)
{
    hide();
    // An attempt that cannot start leaves the window at Connect, with its
    // error as the only box; the error itself is shown as for any handler.
    try {
        const TServerPort port = ServerPortFromText(PortEdit->text());
        IRCForm->OpenConnection(ShortString::fromQString(HostNameEdit->currentText()), port.Port, port.Secure);
    } catch (...) {
        IRCForm->ConnectFailed();
        throw;
    }
}

void TConnectDlg::CancelBtnClick(QObject*)
{
    IRCForm->Disconnect1Click();
    hide();
}

void TConnectDlg::reject()
{
    CancelBtn->click();
}
