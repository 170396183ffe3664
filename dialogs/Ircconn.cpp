#include "Ircconn.h"

#include "DialogFrame.h"
#include "Dialog.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "net/Sockets.h"
#include "platform/Binder.h"
#include "platform/Convert.h"
#include "platform/Exception.h"
#include "platform/TypingLimit.h"

TConnectDlg* ConnectDlg = nullptr;

uint16_t PortFromText(const QString& text)
{
    const int port = StrToInt(text);
    if (port < 0 || port > 65535)
        throw EConvertError(QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value"));
    return uint16_t(port);
}

TConnectDlg::TConnectDlg(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    TBinder::Attach(this);
    ApplyTypingLimits(this);
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
    OKBtn->setFocus();
}

void TConnectDlg::OKBtnClick(QObject*)
{
    hide();
    TClientSocket* socket = IRCForm->ClientSocket1;
    socket->SetPort(PortFromText(PortEdit->text()));
    socket->SetHost(ShortString::fromQString(HostNameEdit->currentText()));
    // Open replaces the socket object, so the old reference must go first.
    ServerSocket = nullptr;
    socket->Open();
    CommonDlg->Label1->setText(QStringLiteral("Connecting ............."));
    CommonDlg->show();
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
