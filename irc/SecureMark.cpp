/*
 * Lays a small button over the right end of a label and fills its hint with the connection's
 * encryption details. Show builds the text and stores it with the host; a click puts both in a
 * message box. The position is computed by hand, so place runs at each Show and each resize of the
 * label.
 */
#include "SecureMark.h"

#include "platform/ModalBox.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace {

// "TLSv1.3" as users read it: "TLS 1.3".
QString ProtocolName(const ShortString& protocol)
{
    QString name = protocol.toQString();
    if (name.startsWith(QStringLiteral("TLSv")))
        name.replace(0, 4, QStringLiteral("TLS "));
    return name;
}

QString Voucher(TServerTrust trust)
{
    return trust == TServerTrust::Pinned ? QStringLiteral("Trusted by you: no known authority vouches for it")
                                         : QStringLiteral("Vouched for by an authority the system trusts");
}

} // namespace

TSecureMark::TSecureMark(QLabel* field) : QToolButton(field), field(field)
{
    setObjectName(QStringLiteral("SecureMark"));
    setText(QStringLiteral("TLS"));
    setAccessibleName(QStringLiteral("Encrypted connection"));
    QFont face(QStringLiteral("Arial"), 7);
    face.setBold(true);
    setFont(face);
    // The field's own blue would pass to the mark; the mark has its colour.
    setStyleSheet(QStringLiteral("QToolButton { color: #006400; border: 1px solid #006400; border-radius: 3px;"
                                 " padding: 0px 2px; }"));
    // The tab order is the form's; the mark is read by pointing at it.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, &TSecureMark::showDetails);
    field->installEventFilter(this);
    QToolButton::hide();
}

void TSecureMark::Show(const QString& shownHost, const ShortString& protocol, const TServerCertificate& certificate)
{
    host = shownHost;
    details = ProtocolName(protocol) + QStringLiteral("\nIssuer: ") + certificate.Issuer.toQString()
              + QStringLiteral("\nSHA-256: ") + QString::fromStdString(certificate.Fingerprint) + u'\n'
              + Voucher(certificate.Trust);
    setToolTip(details);
    // The host's name ends before the mark.
    field->setContentsMargins(0, 0, markWidth() + 2, 0);
    place();
    show();
}

void TSecureMark::Hide()
{
    hide();
    field->setContentsMargins(0, 0, 0, 0);
}

bool TSecureMark::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field && event->type() == QEvent::Resize)
        place();
    // The resize is only observed: the base class's result is passed on, so the field still
    // handles the event itself.
    return QToolButton::eventFilter(watched, event);
}

int TSecureMark::markWidth() const
{
    // The 10 pixels hold the style sheet's padding and border, 3 on each side, and leave 4 to
    // spare.
    return fontMetrics().horizontalAdvance(text()) + 10;
}

void TSecureMark::place()
{
    // A field 20 high and a font 11 high give min(20, 15) = 15, placed (20 - 15) / 2 = 2 from the
    // top.
    const int height = std::min(field->height(), fontMetrics().height() + 4);
    setGeometry(field->width() - markWidth(), (field->height() - height) / 2, markWidth(), height);
}

void TSecureMark::showDetails()
{
    // Both values go into one arg call, so a %1 or %2 inside the host or the issuer is not
    // replaced in turn.
    MessageDlg(QStringLiteral("The connection to %1 is encrypted.\n\n%2").arg(host, details),
               TMsgDlgType::mtInformation);
}
