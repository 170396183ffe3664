/*
 * Builds a TPaneLook from two on/off settings, each with its own preset for a missing key.
 */
#include "PaneLook.h"

#include "app/ConnectionState.h"
#include "platform/IniFile.h"

namespace {

const QString Display = QStringLiteral("Display");

bool readSwitch(const TIniFile& settings, const char* key, bool preset)
{
    // Only the exact text 0 switches off; 00 or no counts as on.
    return settings.ReadString(Display, QString::fromLatin1(key), preset ? QStringLiteral("1") : QStringLiteral("0")) !=
           QStringLiteral("0");
}

} // namespace

TPaneLook ReadPaneLook(const TIniFile& settings)
{
    return {readSwitch(settings, "Colours", true), readSwitch(settings, "Times", TimesByDefault)};
}
