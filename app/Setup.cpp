#include "Setup.h"

#include "dialogs/DialogFrame.h"
#include "platform/TypingLimit.h"

#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>

TSetupDlg* SetupDlg = nullptr;

namespace {

const QString Personal = QStringLiteral("Personal");
const QString ServerList = QStringLiteral("Server");

// The server list written on first use, as entries "1" to "12".
const char* const defaultServers[] = {
    "irc.efnet.org",    "irc.undernet.org", "irc.dal.net",     "irc.quakenet.org",
    "irc.rizon.net",    "irc.oftc.net",     "open.ircnet.net", "irc.esper.net",
    "irc.libera.chat",  "irc.hackint.org",  "irc.gimp.org",    "localhost",
};

struct PersonalKey {
    const char* key;
    const char* preset; // while the file holds no value
};

PersonalKey keyOf(TPersonalSetting setting)
{
    switch (setting) {
    case TPersonalSetting::RealName:
        return {"RealName", "Your Name"};
    case TPersonalSetting::NickName:
        return {"NickName", "NickName1"};
    case TPersonalSetting::NickName2:
        return {"NickName2", "NickName2"};
    case TPersonalSetting::DefaultServer:
        return {"DefaultServer", defaultServers[8]}; // the host of entry "9"
    case TPersonalSetting::DefaultChannel:
        return {"DefaultChannel", "#chat"};
    }
    return {"", ""};
}

} // namespace

TIniFile SettingsFile()
{
    // Named here rather than taken from the application's name, so the
    // program, its tests and its tools all share the one folder.
    return TIniFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    + QStringLiteral("/chatova/CHATOVA.INI"));
}

QString ReadPersonalSetting(const TIniFile& settings, TPersonalSetting setting)
{
    const PersonalKey key = keyOf(setting);
    return settings.ReadString(Personal, QString::fromLatin1(key.key), QString::fromLatin1(key.preset));
}

void WritePersonalSetting(TIniFile& settings, TPersonalSetting setting, const QString& value)
{
    settings.WriteString(Personal, QString::fromLatin1(keyOf(setting).key), value);
}

void SeedServerList(TIniFile& settings)
{
    const QString none = QStringLiteral("NOTHING");
    if (settings.ReadString(ServerList, QStringLiteral("1"), none) != none)
        return;
    for (int entry = 1; entry <= 12; ++entry)
        settings.WriteString(ServerList, QString::number(entry), QString::fromLatin1(defaultServers[entry - 1]));
}

QStringList ReadServerList(const TIniFile& settings)
{
    QStringList hosts;
    for (const QString& line : settings.ReadSectionValues(ServerList))
        hosts.append(line.mid(line.indexOf(QLatin1Char('=')) + 1));
    return hosts;
}

TSetupDlg::TSetupDlg(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    binder.BindEventProperties();
    ApplyTypingLimits(this);
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
    // The page's controls, OK and Cancel among them, have their places on a
    // page of the form's client size; the notebook fills the dialog, so the
    // dialog is higher by the notebook's tab strip and frame.
    const int frame = TabbedNotebook1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, TabbedNotebook1);
    const QSize client(width(), height() + TabbedNotebook1->tabBar()->sizeHint().height() + 2 * frame);
    TabbedNotebook1->resize(client);
    setFixedSize(client);
    // Enter presses the OK of the page shown.
    connect(TabbedNotebook1, &QTabWidget::currentChanged, this,
            [this](int page) { (TabbedNotebook1->widget(page) == AccountPage ? AccountOKBtn : OKBtn)->setDefault(true); });
    // This dialog keeps its own place instead of the centre of the screen.
    move(208, 160);
}

void TSetupDlg::OKBtnClick(QObject*)
{
    // A write that fails leaves the dialog open; the values written before
    // it stay in the file.
    TIniFile settings = SettingsFile();
    WritePersonalSetting(settings, TPersonalSetting::RealName, tRealName->text());
    WritePersonalSetting(settings, TPersonalSetting::NickName, tNickName->text());
    WritePersonalSetting(settings, TPersonalSetting::NickName2, tNickName2->text());
    WritePersonalSetting(settings, TPersonalSetting::DefaultServer, tServerName->text());
    WritePersonalSetting(settings, TPersonalSetting::DefaultChannel, tChannel->text());
    WriteAccountPage(settings);
    hide();
}

void TSetupDlg::CancelBtnClick(QObject*)
{
    hide();
}
