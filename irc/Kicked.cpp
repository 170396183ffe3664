// The user's own kick: the window stops showing a channel the user is no
// longer in, and keeps what a rejoin needs.
#include "Kicked.h"

#include "ChannelActions.h"
#include "UserList.h"
#include "app/Irc.h"

void ShowKicked(TIRCForm& form, const LineString& channel, const LineString& kicker, const LineString& reason)
{
    form.AddSystemMsg("*** You were kicked from " + channel + " by " + kicker +
                      (reason.isEmpty() ? LineString() : " (" + reason + ")"));
    const ShortString joined = JoinedChannel(form);
    // Channel names ignore letter case like nicks.
    if (joined.isEmpty() || !SameNick(ShortString(channel.view()), joined))
        return;
    ShowNotJoined(form);
    form.Topic->setEditText(joined.toQString());
    // Messages no longer go to a channel the user is not in; a person
    // named there is still a valid recipient.
    if (SameNick(ShortString::fromQString(form.UserName->text()), joined))
        form.UserName->clear();
}
