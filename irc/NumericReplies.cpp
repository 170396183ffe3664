#include "app/Irc.h"

void TIRCForm::NumericReply(int ReplyCode)
{
    (void)ReplyCode;
}
