#include "Ircconn.h"

#include "DialogFrame.h"
#include "app/Irc.h"
#include "irc/ServerHost.h"
#include "net/Sockets.h"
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
        // A port written after the host wins over the port field.
        QString error;
        const std::optional<TServerHost> server = SplitServerHost(HostNameEdit->currentText(), error);
        if (!server)
            throw ESockError(error);
        const TServerPort port = ServerPortFromText(server->Port.value_or(PortEdit->text()));
        IRCForm->OpenConnection(ShortString::fromQString(server->Host), port.Port, port.Secure);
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
