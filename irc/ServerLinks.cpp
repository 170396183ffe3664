/*
 * Tests the link's scheme, host and port in turn, then shapes what follows the host into a channel
 * name, giving nothing at the first test that fails.
 */
#include "ServerLinks.h"

std::optional<QString> ChannelOfServerLink(const QUrl& link, const QString& host, uint16_t port)
{
    if (link.scheme() != u"irc" && link.scheme() != u"ircs")
        return std::nullopt;
    if (host.isEmpty() || link.host().compare(host, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (link.port() != -1 && link.port() != port)
        return std::nullopt;
    // After the host: the channel, then options after a comma
    // ("irc://host/chat,needkey").
    QString name = link.hasFragment() && link.path().size() <= 1 ? QStringLiteral("#") + link.fragment()
                                                                  : link.path(QUrl::FullyDecoded).mid(1);
    name = name.section(u',', 0, 0);
    if (name.isEmpty() || name == u"#")
        return std::nullopt;
    if (!QStringView(u"#&+!").contains(name[0]))
        name.prepend(u'#');
    return name;
}
