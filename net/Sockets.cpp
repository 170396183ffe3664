#include "Sockets.h"

#include "Module.h"
#include "SockWindow.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <netdb.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

bool Started = false;
int16_t SocketComponentCount = 0;

// The one-second ticker that drives every armed time-out, and the armed
// components from the earliest armed to the latest.
QTimer* SharedTicker = nullptr;
std::vector<TSockCtrl*> TimingList;
bool Ticking = false; // a tick is running: the ticker may not be deleted at once

// localhost and the names below it are this machine in both families,
// whatever the hosts file says (it often names 127.0.0.1 only): a server
// that listens on ::1 alone is found too.
bool IsLocalhost(QString name)
{
    if (name.endsWith(u'.'))
        name.chop(1);
    return name.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0
        || name.endsWith(QStringLiteral(".localhost"), Qt::CaseInsensitive);
}

// Qt's resolver runs the system's lookup on a thread of its own.
void SystemLookup(const QString& name, QObject* context, THostFound found)
{
    if (IsLocalhost(name)) {
        // Answered through the event loop all the same, as every lookup is.
        QTimer::singleShot(0, context, [found = std::move(found)] {
            found({QHostAddress(QHostAddress::LocalHostIPv6), QHostAddress(QHostAddress::LocalHost)});
        });
        return;
    }
    QHostInfo::lookupHost(name, context, [found = std::move(found)](const QHostInfo& info) {
        found(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
    });
}

THostResolver HostResolver = SystemLookup;

void DestroyTicker()
{
    if (!SharedTicker)
        return;
    SharedTicker->stop();
    if (Ticking)
        SharedTicker->deleteLater();
    else
        delete SharedTicker;
    SharedTicker = nullptr;
}

// POSIX sockets need no start. What is checked instead is that the system
// gives this process IPv4 stream sockets at all.
void StartUp()
{
    if (Started)
        return;
    SocketComponentCount = 0;
    int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        throw ESockError(QStringLiteral("Can't startup WinSock"));
    ::close(probe);
    Started = true;
}

// The resolver takes zero-terminated names; one with a zero byte inside
// names nothing.
bool AsCName(const ShortString& name, std::string& cname)
{
    cname.assign(name.view());
    return cname.find('\0') == std::string::npos;
}

} // namespace

void SetHostResolver(THostResolver resolver)
{
    HostResolver = resolver ? std::move(resolver) : THostResolver(SystemLookup);
}

bool SocketsStarted()
{
    return Started;
}

void SocketsModuleStart()
{
    // The library starts not started; the first component starts it.
    static bool registered = false;
    if (!registered)
        qAddPostRoutine(SocketsModuleShutDown);
    registered = true;
}

void SocketsModuleShutDown()
{
    // Whatever is still armed can no longer tick.
    for (TSockCtrl* armed : TimingList)
        armed->timing = false;
    TimingList.clear();
    DestroyTicker();
    Started = false;
}

TSockCtrl::TSockCtrl(QObject* owner) : QObject(owner), window(std::make_unique<TSockWindow>(this))
{
    StartUp();
    address = "0.0.0.0";
    ++SocketComponentCount;
}

TSockCtrl::~TSockCtrl()
{
    StopTimeOut();
    socket.reset();
    if (--SocketComponentCount <= 0)
        SocketsModuleShutDown();
    window.reset();
}

void TSockCtrl::SetAddress(const ShortString& value)
{
    address = value;
    host.clear();
}

void TSockCtrl::SetService(const ShortString& value)
{
    service = value;
    port = 0;
}

void TSockCtrl::SetPort(uint16_t value)
{
    port = value;
    service.clear();
}

void TSockCtrl::SetHost(const ShortString& value)
{
    host = value;
    address.clear();
}

bool TSockCtrl::Connected() const
{
    return socket && socket->Connected();
}

void TSockCtrl::Info(TSockInfo code)
{
    emit OnInfo(this, code);
}

void TSockCtrl::StartTimeOut()
{
    if (timeOut == 0 || !isSignalConnected(QMetaMethod::fromSignal(&TSockCtrl::OnTimeOut)))
        return;
    if (!SharedTicker) {
        SharedTicker = new QTimer;
        SharedTicker->setTimerType(Qt::PreciseTimer);
        SharedTicker->setInterval(1000);
        QObject::connect(SharedTicker, &QTimer::timeout, &TSockCtrl::tickArmed);
        SharedTicker->start();
    }
    if (std::find(TimingList.begin(), TimingList.end(), this) == TimingList.end())
        TimingList.push_back(this);
    countDown = timeOut;
    timing = true;
}

void TSockCtrl::StopTimeOut()
{
    if (!timing)
        return;
    TimingList.erase(std::find(TimingList.begin(), TimingList.end(), this));
    timing = false;
    if (TimingList.empty())
        DestroyTicker();
}

void TSockCtrl::tickArmed()
{
    // Handlers may disarm, re-arm or destroy components while the tick
    // runs; each component armed when it began is counted down once, if it
    // is still armed when its turn comes. An exception from a handler ends
    // the tick.
    std::vector<QPointer<TSockCtrl>> armed(TimingList.begin(), TimingList.end());
    struct TickScope {
        TickScope() { Ticking = true; }
        ~TickScope() { Ticking = false; }
    } scope;
    for (const QPointer<TSockCtrl>& component : armed)
        if (component && component->timing)
            component->timeOutTick();
}

void TSockCtrl::timeOutTick()
{
    if (countDown > 0)
        --countDown;
    if (countDown == 0) {
        StopTimeOut();
        // The time-out ends the attempt in every phase: a lookup that
        // answers later starts no connect.
        if (socket)
            socket->StopSearching();
        Info(siTimeOut);
        emit OnTimeOut(this, socket.get());
    }
}

bool TSockCtrl::SharedTickerExists()
{
    return SharedTicker != nullptr;
}

QList<TSockCtrl*> TSockCtrl::TimingOrder()
{
    return QList<TSockCtrl*>(TimingList.begin(), TimingList.end());
}

void TSockCtrl::LookupHost(const ShortString& name, QObject* context, THostFound found)
{
    // A text that cannot be a host name (a zero byte, a space, an empty
    // label) is refused without asking the resolver.
    std::string cname;
    const bool named = AsCName(name, cname);
    const QString host = QString::fromStdString(cname);
    if (!named || QUrl::toAce(host).isEmpty())
        throw ESockError((ShortString("Can't find host ") + name).toQString());
    HostResolver(host, context, std::move(found));
}

uint16_t TSockCtrl::LookupService(const ShortString& name)
{
    std::string cname;
    const servent* entry = AsCName(name, cname) ? ::getservbyname(cname.c_str(), "tcp") : nullptr;
    if (!entry)
        throw ESockError((ShortString("Can't find port for service ") + name).toQString());
    return ntohs(uint16_t(entry->s_port));
}

void TSockCtrl::SocketClosed(TSocket*) {}
