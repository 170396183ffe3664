#include "app/Irc.h"

void TIRCForm::ServerCommand(int& ReplyCode)
{
    (void)ReplyCode;
}
