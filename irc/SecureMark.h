#pragma once

#include "net/ServerTrust.h"

#include <QToolButton>

class QLabel;

// The "TLS" mark at the right end of the server field while the connection
// is encrypted: the protocol version, the issuer of the server's
// certificate and its SHA-256 fingerprint as its hint, and the same in a
// box on a click. The field keeps its text clear of the mark.
class TSecureMark : public QToolButton {
    Q_OBJECT
public:
    explicit TSecureMark(QLabel* field);

    // Shows the mark for the connection to host, verified as certificate says.
    void Show(const QString& host, const ShortString& protocol, const TServerCertificate& certificate);
    // The connection has ended, or is plain.
    void Hide();
    // The hint's text: "TLS 1.3", the issuer, the fingerprint, and who
    // vouches for the certificate.
    const QString& Details() const { return details; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int markWidth() const;
    void place();
    void showDetails();

    QLabel* field;
    QString host;
    QString details;
};
