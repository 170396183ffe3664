#include "Setup.h"

#include "dialogs/DialogFrame.h"
#include "platform/Binder.h"
#include "platform/TypingLimit.h"

#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>

TSetupDlg* SetupDlg = nullptr;

TIniFile SettingsFile()
{
    // Named here rather than taken from the application's name, so the
    // program, its tests and its tools all share the one folder.
    return TIniFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    + QStringLiteral("/chatova/CHATOVA.INI"));
}

TSetupDlg::TSetupDlg(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    TBinder::Attach(this);
    ApplyTypingLimits(this);
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
    // The page's controls, OK and Cancel among them, have their places on a
    // page of the form's client size; the notebook fills the dialog, so the
    // dialog is higher by the notebook's tab strip and frame.
    const int frame = TabbedNotebook1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, TabbedNotebook1);
    const QSize client(width(), height() + TabbedNotebook1->tabBar()->sizeHint().height() + 2 * frame);
    TabbedNotebook1->resize(client);
    setFixedSize(client);
    // This dialog keeps its own place instead of the centre of the screen.
    move(208, 160);
}

void TSetupDlg::OKBtnClick(QObject*)
{
    // A write that fails leaves the dialog open; the values written before
    // it stay in the file.
    TIniFile settings = SettingsFile();
    settings.WriteString(QStringLiteral("Personal"), QStringLiteral("RealName"), tRealName->text());
    settings.WriteString(QStringLiteral("Personal"), QStringLiteral("NickName"), tNickName->text());
    settings.WriteString(QStringLiteral("Personal"), QStringLiteral("NickName2"), tNickName2->text());
    settings.WriteString(QStringLiteral("Personal"), QStringLiteral("DefaultServer"), tServerName->text());
    settings.WriteString(QStringLiteral("Personal"), QStringLiteral("DefaultChannel"), tChannel->text());
    hide();
}

void TSetupDlg::CancelBtnClick(QObject*)
{
    hide();
}
