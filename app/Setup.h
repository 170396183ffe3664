#pragma once

#include "irc/AccountSettings.h"
#include "platform/Binder.h"
#include "platform/IniFile.h"
#include "ui_Setup.h"

#include <QDialog>

// The preference dialog. Its edit fields are the program's in-memory copy
// of the personal settings: the main window fills them from the settings
// file at every activation, and other parts read the nick names from them.
class TSetupDlg : public QDialog, public Ui::TSetupDlg {
    Q_OBJECT
public:
    explicit TSetupDlg(QWidget* parent = nullptr);
    // The form's event bindings, for the test that every binding resolves.
    const TBinder& Binder() const { return binder; }

    // The Account page (app/AccountPage.cpp) from the account settings;
    // the password fields are empty and say where the passwords are kept.
    void ReadAccountPage(const TIniFile& settings);
    // Writes the Account page: the settings to the file, a password typed
    // to the desktop's secret store (in the background; the file keeps
    // only the mark that it is there), a password emptied is forgotten.
    void WriteAccountPage(TIniFile& settings);
    // Passwords still on their way to the secret store.
    bool SavingSecrets() const { return secretsSaving > 0; }

public slots:
    // Writes the five personal settings and the Account page's settings to
    // the file, then hides the dialog. A write that fails shows its error
    // in the default error box and leaves the dialog open. OK and Cancel
    // are on every page and act on the whole dialog.
    void OKBtnClick(QObject* Sender = nullptr);
    // Hides the dialog; nothing is written.
    void CancelBtnClick(QObject* Sender = nullptr);
    // The login chosen enables the fields it uses (app/AccountPage.cpp).
    void tMechanismClick(QObject* Sender = nullptr);
    // "...": a file chooser for the client certificate and for its key.
    void CertificateBtnClick(QObject* Sender = nullptr);
    void KeyBtnClick(QObject* Sender = nullptr);

private:
    void saveSecret(TIniFile& settings, TAccountSecret secret, const QString& value);
    int secretsSaving = 0;
    TBinder binder{this}; // last: destroyed first (platform/Binder.h)
};

extern TSetupDlg* SetupDlg;

// The settings file CHATOVA.INI in the program's configuration folder:
// $XDG_CONFIG_HOME/chatova (by default ~/.config/chatova).
TIniFile SettingsFile();

// The personal settings the preference dialog edits, in the section
// "Personal" of the settings file, each under a key of its own and read
// with the value it has while the file holds none.
enum class TPersonalSetting { RealName, NickName, NickName2, DefaultServer, DefaultChannel };
QString ReadPersonalSetting(const TIniFile& settings, TPersonalSetting setting);
// Raises the file's Exception when it cannot be written.
void WritePersonalSetting(TIniFile& settings, TPersonalSetting setting, const QString& value);

// The connect dialog's server list, the section "Server": entries "1" to
// "12", written with public networks while the file has no entry "1"
// (raising the file's Exception when it cannot be written).
void SeedServerList(TIniFile& settings);
// The hosts of the list, in file order.
QStringList ReadServerList(const TIniFile& settings);
