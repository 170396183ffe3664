/*
 * Builds a network of two processes, an IRC server and the services linked to it, from
 * configuration texts put together here. Start picks the link port, hands the server its tags and
 * starts it, then writes the services' file with the same port and starts them. It returns true
 * only once the services' output reports the link; a step that fails ends it with the reason in
 * error. The services' configuration, data, logs and pid file share one temporary folder, from
 * which ServicesLog reads.
 */
#include "TestServices.h"

#include "tests/support/Wait.h"

#include <QFile>

namespace e2e {

bool TestServices::writeServicesConfig(quint16 linkPort)
{
    const QByteArray name(Name);
    // Makes the block of one service. The nick serves as the user name too, so the first call
    // gives NickServ with user NickServ at the services' host.
    auto service = [&](const char* block, const char* nick, const char* real) {
        return QByteArray(block) + " { nick = \"" + nick + "\"; user = \"" + nick + "\"; host = \"" + name +
               "\"; real = \"" + real + "\"; };\n";
    };
    // The uplink block has to agree with the tags added in Start: the port, the server names and
    // the password "link" in both directions. If the two differ, the services never link and Start
    // fails at its last wait.
    const QByteArray text =
        "loadmodule \"modules/protocol/inspircd\";\n"
        "loadmodule \"modules/backend/opensex\";\n"
        "loadmodule \"modules/crypto/pbkdf2v2\";\n"
        "loadmodule \"modules/nickserv/main\";\n"
        "loadmodule \"modules/nickserv/register\";\n"
        "loadmodule \"modules/nickserv/identify\";\n"
        "loadmodule \"modules/nickserv/cert\";\n"
        "loadmodule \"modules/saslserv/main\";\n"
        "loadmodule \"modules/saslserv/plain\";\n"
        "loadmodule \"modules/saslserv/external\";\n"
        "serverinfo { name = \"" + name + "\"; desc = \"Chatova test services\"; numeric = \"00A\";"
        " recontime = 1; netname = \"ChatovaTest\"; hidehostsuffix = \"users.chatova.test\";"
        " adminname = \"admin\"; adminemail = \"admin@chatova.test\"; registeremail = \"noreply@chatova.test\";"
        " loglevel = { error; info; admin; network; }; maxlogins = 5; maxusers = 5; mdlimit = 30;"
        " emaillimit = 10; emailtime = 300; auth = none; casemapping = rfc1459; };\n"
        "uplink \"" + QByteArray(TestInspircd::Name) + "\" { host = \"127.0.0.1\"; send_password = \"link\";"
        " receive_password = \"link\"; port = " + QByteArray::number(linkPort) + "; };\n"
        + service("nickserv", "NickServ", "Nickname Services") + service("saslserv", "SaslServ", "SASL Agent") +
        "logfile \"" + path("services.log").toUtf8() + "\" { error; info; commands; register; set; };\n"
        "general { flood_msgs = 0; flood_time = 10; ratelimit_uses = 0; ratelimit_period = 60; kline_time = 7;"
        " commit_interval = 5; default_clone_allowed = 5; clone_time = 0; uplink_sendq_limit = 1048576;"
        " language = \"en\"; immune_level = immune; };\n";
    return WriteConfigFile(path("atheme.conf"), text);
}

bool TestServices::Start(int timeoutMs)
{
    // Checked first, because the paths of the configuration, the logs and the data are all built
    // on this folder.
    if (!dir.isValid()) {
        error = QStringLiteral("no temporary folder for the services");
        return false;
    }
    // Chosen once, before either process starts, since both configurations must name the same
    // port.
    const quint16 linkPort = FreeLocalPort();
    // The link, uline and sasl tags carry Name, which is also what the services call themselves in
    // serverinfo. The server matches the link by that name and sends SASL requests to it.
    server.AddConfig("<module name=\"cap\">\n<module name=\"spanningtree\">\n<module name=\"services_account\">\n"
                     "<module name=\"sasl\">\n<module name=\"sslinfo\">\n"
                     "<bind address=\"127.0.0.1\" port=\"" + QByteArray::number(linkPort) + "\" type=\"servers\">\n"
                     "<link name=\"" + QByteArray(Name) + "\" ipaddr=\"127.0.0.1\" port=\"" +
                     QByteArray::number(linkPort) + "\" allowmask=\"127.0.0.0/8\" sendpass=\"link\" recvpass=\"link\">\n"
                     "<uline server=\"" + QByteArray(Name) + "\" silent=\"yes\">\n"
                     "<sasl target=\"" + QByteArray(Name) + "\">\n"
                     "<class name=\"all\" commands=\"*\" privs=\"*\" usermodes=\"*\" chanmodes=\"*\">\n"
                     "<type name=\"Admin\" classes=\"all\">\n"
                     "<oper name=\"op\" password=\"oppw\" host=\"*@*\" type=\"Admin\">");
    // The server comes first because the services are the side that connects. The timeout is
    // handed to each wait in turn, so it does not bound Start as a whole.
    if (!server.Start(timeoutMs)) {
        error = QStringLiteral("InspIRCd: ") + server.Error();
        return false;
    }
    if (!writeServicesConfig(linkPort)) {
        error = QStringLiteral("cannot write the services' configuration");
        return false;
    }
    // In the foreground (-n), its data in the folder (-D).
    if (!services.Start(QStringLiteral("atheme-services"),
                        {QStringLiteral("-n"), QStringLiteral("-c"), path("atheme.conf"), QStringLiteral("-D"),
                         dir.path(), QStringLiteral("-l"), path("atheme.log"), QStringLiteral("-p"),
                         path("atheme.pid")},
                        {}, timeoutMs)) {
        error = QStringLiteral("Atheme: ") + services.Error();
        return false;
    }
    // No port shows that the services are ready, so their output is searched for the message that
    // ends the link's set-up. On failure the last 2000 bytes of it go into the error.
    if (!WaitUntil([&] { return services.Log().contains("finished synching with uplink"); }, timeoutMs)) {
        error = QStringLiteral("Atheme did not link: ") + QString::fromUtf8(services.Log().right(2000));
        return false;
    }
    return true;
}

QByteArray TestServices::ServicesLog() const
{
    // Opened anew on each call, so a test can poll it while the services write. A file that cannot
    // be opened reads as an empty log.
    QFile log(path("services.log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

} // namespace e2e
