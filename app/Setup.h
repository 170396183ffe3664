#pragma once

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

public slots:
    // Writes the five personal settings to the file, then hides the dialog.
    // A write that fails shows its error in the default error box and
    // leaves the dialog open.
    void OKBtnClick(QObject* Sender = nullptr);
    // Hides the dialog; nothing is written.
    void CancelBtnClick(QObject* Sender = nullptr);
};

extern TSetupDlg* SetupDlg;

// The settings file CHATOVA.INI in the program's configuration folder:
// $XDG_CONFIG_HOME/chatova (by default ~/.config/chatova).
TIniFile SettingsFile();
