#include "Attention.h"

#include "app/Irc.h"
#include "irc/PaneRows.h"
#include "irc/UserList.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

namespace {

// The session bus when the desktop names one (or the user's bus of the
// login is there): without either the bus library would start a bus of
// its own ("autolaunch"), a process that outlives the program.
QDBusConnection notificationBus()
{
    if (!TAttention::NotificationBus.isEmpty())
        return QDBusConnection(TAttention::NotificationBus);
    const QString userBus = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || !QFileInfo::exists(userBus)))
        return QDBusConnection(QStringLiteral("no bus"));
    return QDBusConnection::sessionBus();
}

void sendNotification(const QString& summary, const QString& body)
{
    // A flood of mentions is one notification a gap: the lines wait marked
    // in their conversations, the desktop is not buried under bubbles.
    static QElapsedTimer sinceLast;
    if (sinceLast.isValid() && sinceLast.elapsed() < TAttention::NotificationGap)
        return;
    QDBusConnection bus = notificationBus();
    if (!bus.isConnected())
        return;
    sinceLast.start();
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Application, the notification it replaces (none), icon, summary,
    // body, actions, hints, and the service's own time-out.
    notify << QStringLiteral("Chatova") << 0u << QStringLiteral("chatova") << summary << body << QStringList()
           << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("org.example.chatova")}} << -1;
    // No answer is awaited: a missing service is an error reply nobody reads.
    bus.asyncCall(notify);
}

} // namespace

void (*TAttention::RaiseUrgency)(QWidget* window) = [](QWidget* window) { QApplication::alert(window); };

void CallAttention(TIRCForm& form, bool seen, const ShortString& sender, const ShortString& conversation,
                   const LineString& text)
{
    if (seen && form.isActiveWindow())
        return;
    TAttention::RaiseUrgency(&form);
    const QString where = conversation.toQString();
    const QString from = sender.toQString();
    // A private talk is named by its sender; a channel is no nick.
    const QString summary = SameNick(sender, conversation) ? QStringLiteral("Private message from %1").arg(from)
                                                           : QStringLiteral("%1 in %2").arg(from, where);
    sendNotification(summary, NotificationBody(WithoutFormatting(text.view()).toQString()));
}

QString NotificationBody(const QString& text)
{
    qsizetype end = 0;
    for (int n = 0; n < TAttention::TextCharacters && end < text.size(); ++n)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    QString body = text.left(end).toHtmlEscaped();
    if (end < text.size())
        body += QChar(0x2026);
    return body;
}
