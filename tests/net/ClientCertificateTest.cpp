// The client certificate of a secure connection: shown to a server that
// asks for it, with the chain its file holds, and known by the fingerprint
// the server sees; a certificate that cannot be used fails the attempt
// before anything is sent, with words for what is wrong.
#include "NetTest.h"
#include "TlsTestSupport.h"

#include "net/ClientCertificate.h"

#include <QFile>
#include <QTemporaryDir>

using tlstest::Credentials;
using tlstest::TestAuthority;
using tlstest::TlsPeer;
using tlstest::TrustOnly;

namespace {

// One authority serves both ends here: it issues the server's certificate for "localhost", which
// the client accepts through TrustOnly, and the client's own credentials. The order of the members
// matters, since trust and mine are both built from authority and it must exist before them.
class ClientCertificate : public SocketTest {
protected:
    // Returns as soon as the attempt has begun; the caller must still accept the peer's end and
    // give it a TLS server before the handshake can go on. The certificate is set before Open, and
    // the host is the name that the server's certificate is issued for.
    std::unique_ptr<TClientSocket> OpenWith(const TClientCertificate& certificate)
    {
        auto component = std::make_unique<TClientSocket>();
        component->SetHost("localhost");
        component->SetPort(listener.port);
        component->SetClientCertificate(certificate);
        QObject::connect(component.get(), &TSockCtrl::OnTimeOut, [](QObject*, TSocket*) {});
        component->Open(&SocketClass<TSecureSocket>);
        return component;
    }
    // A file of the test's own with these bytes.
    std::string WriteFile(const char* name, const QByteArray& bytes)
    {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile file(path);
        // An ASSERT cannot be used in a function that returns a value, so a failed write is
        // recorded and the path is returned all the same. The QFile closes on return, so the bytes
        // are in the file when the caller uses the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path.toStdString();
    }
    // An unreadable file gives no bytes and no failure of its own.
    static QByteArray Read(const std::string& file)
    {
        QFile input(QString::fromStdString(file));
        return input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray();
    }

    TestAuthority authority;
    TrustOnly trust{authority};
    Listener listener;
    QTemporaryDir files;
    const Credentials mine = authority.ClientCertificate("ann");
};

struct ShownCase {
    // The files are made by a function so that each case writes its own only when its turn comes,
    // under its trace.
    const char* name;
    // The certificate's files, made from the client credentials and the
    // authority's certificate.
    std::function<TClientCertificate()> files;
    // How many certificates beyond the client's own the server must have got: chain.pem holds the
    // client's and the authority's, which makes 1.
    int authoritiesSent;
};

TEST_F(ClientCertificate, AServerThatAsksSeesTheCertificateByItsFingerprint)
{
    const ShownCase cases[] = {
        {"certificate and key in files of their own",
         [this] { return TClientCertificate{mine.CertFile, mine.KeyFile}; }, 0},
        {"the key in the certificate's file",
         [this] {
             return TClientCertificate{WriteFile("both.pem", Read(mine.CertFile) + Read(mine.KeyFile)), {}};
         },
         0},
        {"the certificate followed by an authority's",
         [this] {
             return TClientCertificate{
                 WriteFile("chain.pem", Read(mine.CertFile) + Read(authority.CaFile())), mine.KeyFile};
         },
         1},
    };
    // All three cases start with the same certificate, so one fingerprint serves them all.
    const std::string fingerprint = CertificateFingerprint(mine.CertFile);
    // A file without a certificate has the fingerprint "", and so has a client that showed none.
    // Without this check two empty strings could pass as a match.
    ASSERT_EQ(fingerprint.size(), 64u);
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto component = OpenWith(c.files());
        EventLog log(*component);
        const int peer = listener.Accept();
        ASSERT_GE(peer, 0);
        TlsPeer server(peer, authority.Issue("localhost"), 0, true);
        ASSERT_TRUE(WaitUntil([&] { return log.Has("connect"); })) << (Errors().empty() ? "" : Errors().front().toStdString());
        EXPECT_EQ(server.ClientFingerprint(), fingerprint);
        EXPECT_EQ(server.ClientChainLength(), c.authoritiesSent);
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(ClientCertificate, NoCertificateIsShownWithoutOne)
{
    // Both paths are empty, which means no certificate and is no error: the connection still comes
    // about.
    auto component = OpenWith({});
    EventLog log(*component);
    const int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    TlsPeer server(peer, authority.Issue("localhost"), 0, true);
    ASSERT_TRUE(WaitUntil([&] { return log.Has("connect"); }));
    EXPECT_EQ(server.ClientFingerprint(), "");
}

struct UnusableCase {
    const char* name;
    std::function<TClientCertificate()> files;
    std::string error; // after "TLS: the client certificate cannot be used: "
};

TEST_F(ClientCertificate, ACertificateThatCannotBeUsedFailsTheAttemptAndSaysWhy)
{
    // This pair comes from the same authority, so in the last case the only thing wrong is that
    // key and certificate do not match.
    const Credentials other = authority.ClientCertificate("someone else");
    // The messages name a file without its folder, so the expected words are built from the file
    // name alone. They are looked for anywhere in the message, which lets the locked key's case
    // leave its file name out.
    const UnusableCase cases[] = {
        {"no such certificate file",
         [this] {
             return TClientCertificate{files.filePath("gone.pem").toStdString(), mine.KeyFile};
         },
         "the file gone.pem cannot be read (No such file or directory)"},
        {"a folder for the certificate",
         [this] { return TClientCertificate{files.path().toStdString(), {}}; },
         "the file " + QFileInfo(files.path()).fileName().toStdString() + " holds no certificate"},
        {"no certificate in the file",
         [this] { return TClientCertificate{WriteFile("text.pem", "not a certificate\n"), {}}; },
         "the file text.pem holds no certificate"},
        {"no key beside the certificate",
         [this] { return TClientCertificate{mine.CertFile, {}}; },
         "the file " + QFileInfo(QString::fromStdString(mine.CertFile)).fileName().toStdString() +
             " holds no private key without a passphrase"},
        {"no such key file",
         [this] {
             return TClientCertificate{mine.CertFile, files.filePath("gone.key").toStdString()};
         },
         "the file gone.key cannot be read (No such file or directory)"},
        {"a key locked by a passphrase",
         [this] {
             return TClientCertificate{mine.CertFile, authority.LockedKey(mine, "secret")};
         },
         "holds no private key without a passphrase"},
        {"the key of another certificate",
         [this, other] { return TClientCertificate{mine.CertFile, other.KeyFile}; },
         "the key in " + QFileInfo(QString::fromStdString(other.KeyFile)).fileName().toStdString() +
             " does not belong to the certificate in " +
             QFileInfo(QString::fromStdString(mine.CertFile)).fileName().toStdString()},
    };
    for (const UnusableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The errors of the case before must go first; otherwise the wait below would end at once
        // on an old message and the count of one would not hold.
        responder.boxes.clear();
        auto component = OpenWith(c.files());
        EventLog log(*component);
        // The TCP connection is made even with an unusable certificate; it is the TLS handshake
        // that must not follow.
        const int peer = listener.Accept();
        ASSERT_GE(peer, 0);
        TlsPeer server(peer, authority.Issue("localhost"), 0, true);
        ASSERT_TRUE(WaitUntil([&] { return !Errors().empty(); }));
        ASSERT_EQ(Errors().size(), 1u);
        const std::string error = Errors().front().toStdString();
        EXPECT_TRUE(error.starts_with("TLS: the client certificate cannot be used: ")) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(log.Has("connect"));
        EXPECT_FALSE(component->Connected());
        // Accepted is also false while a handshake is still going on, so the server's side must
        // have ended before the answer means anything.
        ASSERT_TRUE(WaitUntil([&] { return server.HandshakeOver(); }));
        EXPECT_FALSE(server.Accepted()) << "no handshake was made with an unusable certificate";
    }
}

// The fingerprint is that of the file's first certificate; a file without
// one has none.
TEST_F(ClientCertificate, FingerprintOfTheFirstCertificateOnly)
{
    // The client's certificate comes first in the file and the authority's second, so a
    // fingerprint of the last one, or of the whole file, would differ.
    const std::string chain = WriteFile("chain.pem", Read(mine.CertFile) + Read(authority.CaFile()));
    EXPECT_EQ(CertificateFingerprint(chain), CertificateFingerprint(mine.CertFile));
    // Shows that the fingerprint depends on the certificate, which the equality above alone would
    // not.
    EXPECT_NE(CertificateFingerprint(authority.CaFile()), CertificateFingerprint(mine.CertFile));
    // A readable file without a certificate and a file that does not exist give the same empty
    // answer, with no exception.
    EXPECT_EQ(CertificateFingerprint(mine.KeyFile), "");
    EXPECT_EQ(CertificateFingerprint(files.filePath("gone.pem").toStdString()), "");
}

} // namespace
