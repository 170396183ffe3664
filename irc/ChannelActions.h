#pragma once

#include "platform/ShortString.h"

class QUrl;
class TIRCForm;

// The channel the user works with: the one named in the Chat page's
// channel combo box Topic.
ShortString ChannelOf(const TIRCForm& form);
// The channel the window shows as joined: the Channel panel's (empty when
// none is).
ShortString JoinedChannel(const TIRCForm& form);
// The window's look without a joined channel: no users, no topic, no
// channel in the Channel panel, Join enabled and Leave disabled.
void ShowNotJoined(TIRCForm& form);

// Sets the topic of the channel named in Topic to value, then asks the
// server for the channel's topic; an empty value only asks.
void SendTopic(TIRCForm& form, const ShortString& value);
// Asks the server who nick is; the Who Is box's operator tick is cleared
// until the answer says otherwise.
void AskWhois(TIRCForm& form, const ShortString& nick);
// A click on a chat link in a pane: a link to the server the program is
// logged in to joins the channel it names, as the Join button does; says
// whether it did (other links are the desktop's to open).
bool JoinServerLink(TIRCForm& form, const QUrl& link);
