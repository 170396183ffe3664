#include "Ircconn.h"

#include "DialogFrame.h"
#include "app/Irc.h"
#include "platform/Binder.h"
#include "platform/Convert.h"
#include "platform/Exception.h"
#include "platform/TypingLimit.h"

TConnectDlg* ConnectDlg = nullptr;

namespace {

// The registered port of IRC over TLS.
constexpr uint16_t SecurePort = 6697;

EConvertError NotAPort(const QString& text)
{
    return EConvertError(QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value"));
}

} // namespace

uint16_t PortFromText(const QString& text)
{
    const int port = StrToInt(text);
    if (port < 0 || port > 65535)
        throw NotAPort(text);
    return uint16_t(port);
}

TServerPort ServerPortFromText(const QString& text)
{
    if (!text.startsWith(u'+')) {
        const uint16_t port = PortFromText(text);
        return {port, port == SecurePort};
    }
    // One mark, then a port without a sign of its own; the error names the
    // field's whole text.
    const QString number = text.mid(1);
    if (number.startsWith(u'+') || number.startsWith(u'-'))
        throw NotAPort(text);
    try {
        return {PortFromText(number), true};
    } catch (const EConvertError&) {
        throw NotAPort(text);
    }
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
    const TServerPort port = ServerPortFromText(PortEdit->text());
    IRCForm->OpenConnection(ShortString::fromQString(HostNameEdit->currentText()), port.Port, port.Secure);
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
