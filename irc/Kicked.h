#pragma once

#include "platform/ShortString.h"

class TIRCForm;

// The user has been kicked from channel by kicker, for reason (may be
// empty). A system line says so, "*** You were kicked from #chat by alice
// (spam)". When the channel is the one the window shows as joined, the
// window shows it as left: no users, no topic, Join enabled and Leave
// disabled, the Channel field still naming it (Join rejoins it in one
// click) and the To field no longer naming it. A kick from any other
// channel changes nothing else. Nothing is sent: the user decides whether
// to rejoin.
void ShowKicked(TIRCForm& form, const LineString& channel, const LineString& kicker, const LineString& reason);
