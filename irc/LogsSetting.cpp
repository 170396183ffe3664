// The setting that keeps the conversations' logs on disk, in a section of
// its own of the settings file.
#include "Conversations.h"
#include "app/Irc.h"
#include "app/Setup.h"

namespace {

const QString Logs = QStringLiteral("Logs");
const QString KeepKey = QStringLiteral("Keep");

} // namespace

bool ReadKeepLogsSetting(const TIniFile& settings)
{
    return settings.ReadString(Logs, KeepKey, QStringLiteral("1")) != QStringLiteral("0");
}

void TIRCForm::KeepLogs1Click(QObject*)
{
    Conversations().Logs().SetEnabled(KeepLogs1->isChecked());
    SettingsFile().WriteString(Logs, KeepKey, KeepLogs1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}
