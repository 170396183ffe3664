// The channel browser of the Channels page: asks the server for all its
// channels or those matching the filter, optionally with their users, and
// lets a double click on the tree pick a channel name or look a user up.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/StatusMarks.h"
#include "platform/Binder.h"
#include "platform/ScreenCursor.h"

void TIRCForm::ListGroupButtonClick(QObject*)
{
    Outline1->Clear();
    ListingChannels = true;
    // Back to the default cursor at the end of the replies or at Disconnect.
    ShowHourglassCursor();
    if (AllRB->isChecked()) {
        SendMsgToServer("LIST");
        if (ckWNames->isChecked())
            SendMsgToServer("NAMES");
        return;
    }
    const QString filter = SelChanList->currentText();
    SendMsgToServer("LIST " + ShortString::fromQString(filter));
    if (ckWNames->isChecked()) {
        SendMsgToServer("NAMES " + ShortString::fromQString(filter));
        SelChanList->addItem(filter);
    }
}

void TIRCForm::SelChanListChange(QObject*)
{
    SelectRB->setChecked(true);
}

void TIRCForm::SelChanListKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == EnterKeyCode)
        ListGroupButtonClick();
}

void TIRCForm::Outline1DblClick(QObject*)
{
    const int selected = Outline1->SelectedItem();
    const LineString text = Outline1->ItemText(selected);
    switch (Outline1->ItemLevel(selected)) {
    case 1:
        // A channel entry begins with the channel's name and a blank.
        if (const int blank = text.Pos(" "); blank > 0)
            SelChanList->setEditText(text.Copy(1, blank - 1).toQString());
        break;
    case 2:
        SendMsgToServer("WHOIS " + ShortString(WithoutStatusMark(text.view())));
        break;
    default:
        break;
    }
}
