#include "app/Irc.h"

void TIRCForm::ChannelResultReply(int /*ReplyCode*/)
{
    // The channel list (322, 323) and names (353, 366) replies fill the channel tree and the user list.
}
