#include "Usermode.h"

#include "DialogFrame.h"
#include "ModeLetters.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "platform/Binder.h"

TUserModeBox* UserModeBox = nullptr;

TUserModeBox::TUserModeBox(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    TBinder::Attach(this);
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
    OKButton->setFocus();
}

void TUserModeBox::OKButtonClick(QObject*)
{
    const ShortString mode = "MODE " + CurrentNick;
    TModeLetters letters;
    letters.Add({{iCB, 'i'}, {sCB, 's'}, {wCB, 'w'}});
    IRCForm->SendMsgToServer(mode + " +" + letters.plus);
    IRCForm->SendMsgToServer(mode + " -" + letters.minus);
    hide();
}
