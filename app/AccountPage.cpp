// The preference dialog's Account page: the account the program logs into
// while it registers and the server password, as irc/AccountSettings.h
// keeps them. The passwords are never shown: their fields stay empty and
// say where the password is kept; what is typed there replaces it, a field
// emptied by the user forgets it.
#include "Setup.h"

#include "platform/ModalBox.h"
#include "platform/SecretStore.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// The entries of the login list, in the form's order.
enum LoginEntry { NoLogin, PlainLogin, ExternalLogin };

QString placeText(TSecretPlace place)
{
    switch (place) {
    case TSecretPlace::Keyring:
        return QStringLiteral("kept in the desktop's secret store");
    case TSecretPlace::File:
        return QStringLiteral("kept in the settings file");
    case TSecretPlace::None:
        break;
    }
    return {};
}

void showPlace(QLineEdit* field, TSecretPlace place)
{
    field->clear();
    field->setPlaceholderText(placeText(place));
}

// A chooser for a PEM file, starting in the folder of the one chosen now.
void choosePem(QWidget* parent, QLineEdit* field, const QString& caption)
{
    const QString start = field->text().isEmpty() ? QString() : QFileInfo(field->text()).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(
        parent, caption, start, QStringLiteral("PEM files (*.pem *.crt *.key);;All files (*)"));
    if (!chosen.isEmpty())
        field->setText(chosen);
}

} // namespace

void TSetupDlg::ReadAccountPage(const TIniFile& settings)
{
    const TAccountSettings account = ReadAccountSettings(settings);
    // An account without a name (or certificate) logs into nothing either.
    tMechanism->setCurrentIndex(!account.Wanted()                                ? NoLogin
                                : account.Mechanism == TSaslMechanism::External ? ExternalLogin
                                                                                : PlainLogin);
    tAccountName->setText(account.Name);
    showPlace(tPassword, account.PasswordPlace);
    tCertificate->setText(account.Certificate);
    tKey->setText(account.Key);
    tOnFailure->setCurrentIndex(account.DisconnectOnFailure ? 1 : 0);
    showPlace(tServerPassword, account.ServerPasswordPlace);
    tMechanismClick();
}

void TSetupDlg::WriteAccountPage(TIniFile& settings)
{
    TAccountSettings account;
    account.LoginOff = tMechanism->currentIndex() == NoLogin;
    account.Mechanism = tMechanism->currentIndex() == ExternalLogin ? TSaslMechanism::External : TSaslMechanism::Plain;
    account.Name = tAccountName->text();
    account.Certificate = tCertificate->text();
    account.Key = tKey->text();
    account.DisconnectOnFailure = tOnFailure->currentIndex() == 1;
    if (tMechanism->currentIndex() == NoLogin) {
        // The file says NONE only where what it holds would log in.
        const TAccountSettings stored = ReadAccountSettings(settings);
        account.Mechanism = stored.Mechanism;
        account.LoginOff = false;
        account.LoginOff = stored.LoginOff || account.Wanted();
    }
    WriteAccountSettings(settings, account);
    // Only what the user typed: an untouched field keeps its password.
    for (const auto& [field, secret] : {std::pair{tPassword, TAccountSecret::Password},
                                        std::pair{tServerPassword, TAccountSecret::ServerPassword}}) {
        if (!field->isModified())
            continue;
        saveSecret(settings, secret, field->text());
        field->setModified(false);
    }
}

void TSetupDlg::saveSecret(TIniFile& settings, TAccountSecret secret, const QString& value)
{
    ++secretsSaving;
    const auto saved = [this](const TSecretAnswer&) { --secretsSaving; };
    if (value.isEmpty()) {
        ForgetSecret(settings, secret);
        // Nothing to forget in the store, or no store: nothing to say.
        DeleteSecret(SecretStoreKey(secret), this, saved);
        return;
    }
    // The file says where the password is at once; a connect that comes
    // before the store has answered reads it after the store has it.
    MarkSecretInKeyring(settings, secret);
    const QString cut = QString::fromUtf8(Utf8Cut(value.toUtf8(), MaxSecretBytes));
    WriteSecret(SecretStoreKey(secret), cut, this, [saved](const TSecretAnswer& answer) {
        saved(answer);
        if (answer.status != TSecretStatus::Done)
            MessageDlg(QStringLiteral("The password cannot be kept in the desktop's secret store (%1). It is asked "
                                      "for when you connect, and you may keep it in the settings file then.")
                           .arg(answer.error),
                       TMsgDlgType::mtWarning);
    });
}

void TSetupDlg::tMechanismClick(QObject*)
{
    const int login = tMechanism->currentIndex();
    const bool plain = login == PlainLogin;
    const bool external = login == ExternalLogin;
    for (QWidget* control : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(tAccountName),
                             static_cast<QWidget*>(Label8), static_cast<QWidget*>(tPassword)})
        control->setEnabled(plain);
    for (QWidget* control : {static_cast<QWidget*>(Label9), static_cast<QWidget*>(tCertificate),
                             static_cast<QWidget*>(CertificateBtn), static_cast<QWidget*>(Label10),
                             static_cast<QWidget*>(tKey), static_cast<QWidget*>(KeyBtn)})
        control->setEnabled(external);
    Label11->setEnabled(login != NoLogin);
    tOnFailure->setEnabled(login != NoLogin);
}

void TSetupDlg::CertificateBtnClick(QObject*)
{
    choosePem(this, tCertificate, QStringLiteral("Client Certificate"));
}

void TSetupDlg::KeyBtnClick(QObject*)
{
    choosePem(this, tKey, QStringLiteral("Private Key of the Certificate"));
}
