#include "Sockets.h"

#include "SockWindow.h"

TSockWindow::TSockWindow(TSockCtrl* owner) : owner(owner) {}
TSockWindow::~TSockWindow() = default;

uint16_t AsyncSelectMask(TAsyncOptions options) { return uint16_t(options.toInt()) | FD_CONNECT | FD_CLOSE; }
ShortString ErrorText(int16_t) { return {}; }
int16_t WinSockError(int) { return 10000; }
void SocketsModuleStart() {}
void SocketsModuleShutDown() {}

TSocket::TSocket(TSockCtrl* owner) : owner(owner) { sockAddr.sin_family = AF_INET; }
void TSocket::Open(ShortString&, ShortString&, ShortString&, uint16_t, TAsyncOptions) {}
void TSocket::Close() {}
int16_t TSocket::Send(const void*, int16_t) { return 0; }
int16_t TSocket::Receive(void*, int16_t) { return 0; }
ShortString TSocket::ReceiveText() { return {}; }
void TSocket::SendText(const ShortString&) {}

TSockCtrl::TSockCtrl(QObject* owner) : QObject(owner), window(std::make_unique<TSockWindow>(this)) { address = "0.0.0.0"; }
TSockCtrl::~TSockCtrl() = default;
void TSockCtrl::SetAddress(const ShortString& value) { address = value; host.clear(); }
void TSockCtrl::SetService(const ShortString& value) { service = value; port = 0; }
void TSockCtrl::SetPort(uint16_t value) { port = value; service.clear(); }
void TSockCtrl::SetHost(const ShortString& value) { host = value; address.clear(); }
bool TSockCtrl::Connected() const { return socket && socket->Connected(); }
void TSockCtrl::Info(TSockInfo) {}
void TSockCtrl::StartTimeOut() {}
void TSockCtrl::StopTimeOut() {}
uint32_t TSockCtrl::LookupHost(const ShortString&) { return 0; }
uint16_t TSockCtrl::LookupService(const ShortString&) { return 0; }
void TSockCtrl::SocketClosed(TSocket*) {}
bool TSockCtrl::SharedTickerExists() { return false; }
QList<TSockCtrl*> TSockCtrl::TimingOrder() { return {}; }
void TSockCtrl::tickArmed() {}
void TSockCtrl::timeOutTick() {}

TClientSocket::TClientSocket(QObject* owner) : TSockCtrl(owner) {}
void TClientSocket::Open(TSocketClass) {}
void TClientSocket::Close() {}
void TClientSocket::HandleNotification(const TSockMessage&) {}
