/*
 * Works the program's forms as a user would and reads back what they show. The connecting and
 * joining helpers fill in a field, click a button and, where they return a result, wait for the
 * program to react. The traffic log is not kept here: each search reads the debug box afresh, and
 * an index into it separates earlier lines from later ones.
 */
#include "AppSession.h"

#include "PeerClient.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "dialogs/Debug.h"
#include "dialogs/Ircconn.h"
#include "irc/Conversations.h"
#include "irc/UserList.h"
#include "tests/support/PaneTexts.h"
#include "widgets/BigText.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace e2e {

void AppSession::Connect(quint16 port, const QString& host)
{
    Connect(QString::number(port), host);
}

void AppSession::Connect(const QString& portField, const QString& host)
{
    IRCForm->Connect1->trigger();
    ConnectDlg->HostNameEdit->setEditText(host);
    ConnectDlg->PortEdit->setText(portField);
    QTest::mouseClick(ConnectDlg->OKBtn, Qt::LeftButton);
}

bool AppSession::ConnectAndLogIn(quint16 port, int timeoutMs)
{
    // Taken before the connect, so that a welcome left by an earlier connection is not found in
    // place of this one's.
    const int from = int(TrafficLog().size());
    Connect(port);
    // Each wait gets the full timeout, so with 4000 ms a failure can take about 8 seconds.
    return WaitUntil([] { return LoggedIn; }, timeoutMs)
        && WaitForTraffic(QStringLiteral(" 001 "), clBlue, from, timeoutMs).has_value();
}

bool AppSession::JoinWithButton(const QString& channel)
{
    IRCForm->Topic->setEditText(channel);
    QTest::mouseClick(IRCForm->JoinButton, Qt::LeftButton);
    return WaitUntil([] { return IRCForm->LeaveButton->isEnabled() && !IRCForm->JoinButton->isEnabled(); });
}

void AppSession::SetNickNames(const QString& first, const QString& second)
{
    TIniFile settings = SettingsFile();
    settings.WriteString("Personal", "NickName", first);
    settings.WriteString("Personal", "NickName2", second);
    SetupDlg->tNickName->setText(first);
    SetupDlg->tNickName2->setText(second);
}

std::vector<TrafficLine> AppSession::TrafficLog() const
{
    std::vector<TrafficLine> lines;
    const TBigText* log = DebugBox->BigText1;
    for (int32_t i = 0; i < log->Count(); ++i)
        lines.push_back({log->LineText(i).toQString(), log->LineAttributes(i).Foreground});
    return lines;
}

std::optional<int> AppSession::FindTraffic(const QString& contains, TColor color, int from) const
{
    const std::vector<TrafficLine> lines = TrafficLog();
    // A start at or past the end of the log finds nothing and is no error.
    for (int i = from; i < int(lines.size()); ++i)
        if (lines[size_t(i)].color == color && lines[size_t(i)].text.contains(contains))
            return i;
    return std::nullopt;
}

std::optional<int> AppSession::WaitForTraffic(const QString& contains, TColor color, int from, int timeoutMs) const
{
    std::optional<int> found;
    // The condition stores each search in found, so after a timeout it still holds nullopt.
    WaitUntil([&] { return (found = FindTraffic(contains, color, from)).has_value(); }, timeoutMs);
    return found;
}

QStringList ShownUsers()
{
    QStringList users;
    for (int row = 0; row < IRCForm->ListBox1->count(); ++row)
        users << NickOfEntry(*IRCForm->ListBox1->item(row)).toQString();
    // Sorted so that tests can compare whole lists, whatever order the window shows.
    users.sort();
    return users;
}

QStringList ShownEntries()
{
    QStringList entries;
    for (const std::string& entry : UsersOf(IRCForm->ListBox1))
        entries << QString::fromStdString(entry);
    return entries;
}

QStringList TalkTexts(const QString& nick)
{
    TConversations& all = IRCForm->Conversations();
    TConversation* talk = all.FindTalk(ShortString::fromQString(nick).view());
    return talk ? ShownTexts(&all.Pane(*talk)) : QStringList();
}

} // namespace e2e
