// The channel browser of the Channels page.
#include "app/Irc.h"

void TIRCForm::ListGroupButtonClick(QObject*)
{
    // Asks the server for all channels or the selected ones, with their names if ticked.
}

void TIRCForm::SelChanListChange(QObject*)
{
    // Typing a channel name selects SelectRB.
}

void TIRCForm::SelChanListKeyDown(QObject*, int&, Qt::KeyboardModifiers)
{
    // Enter in the channel filter lists the channels.
}

void TIRCForm::Outline1DblClick(QObject*)
{
    // A channel entry fills the filter; a user entry sends WHOIS for the nick.
}
