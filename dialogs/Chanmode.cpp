#include "Chanmode.h"

#include "DialogFrame.h"
#include "ModeLetters.h"
#include "app/Irc.h"
#include "irc/ChannelActions.h"
#include "platform/Binder.h"

TChannelModeBox* ChannelModeBox = nullptr;

TChannelModeBox::TChannelModeBox(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    TBinder::Attach(this);
    SetupDialogFrame(this, TDialogFrame::NoBorderIcons, true);
    OKButton->setFocus();
}

// The operator and ban modes go in lines of their own; no mode is sent
// with its parameter (nick, mask, limit or key).
void TChannelModeBox::OKButtonClick(QObject*)
{
    const ShortString mode = "MODE " + ChannelOf(*IRCForm);
    TModeLetters letters;
    IRCForm->SendMsgToServer(mode + (oCB->isChecked() ? " +o" : " -o"));
    letters.Add({{pCB, 'p'}, {sCB, 's'}, {iCB, 'i'}, {tCB, 't'}, {nCB, 'n'}, {mCB, 'm'}, {lCB, 'l'}});
    IRCForm->SendMsgToServer(mode + (bCB->isChecked() ? " +b" : " -b"));
    letters.Add({{vCB, 'v'}, {kCB, 'k'}});
    IRCForm->SendMsgToServer(mode + " +" + letters.plus);
    IRCForm->SendMsgToServer(mode + " -" + letters.minus);
    hide();
}
