// The channel browser of the Channels page: asks the server for all its
// channels or those matching the filter, optionally with their users, and
// lets a double click on the tree pick a channel name or look a user up.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/StatusMarks.h"
#include "irc/TargetLines.h"
#include "platform/Binder.h"
#include "platform/ScreenCursor.h"

void TIRCForm::ListGroupButtonClick(QObject*)
{
    Outline1->Clear();
    ListingChannels = true;
    NamesEndsAwaited = 0;
    // Back to the default cursor at the end of the replies or at Disconnect.
    ShowHourglassCursor();
    // The names of the listed channels are asked for once the list has
    // ended (irc/ChannelResults.cpp).
    if (AllRB->isChecked()) {
        SendMsgToServer("LIST");
        ListEndsAwaited = 1;
        return;
    }
    const QString filter = SelChanList->currentText();
    // A server may ignore a comma list it has not announced for LIST
    // (answering with an empty list): several channels are asked for as the
    // server takes them, each request ending with its own end of list.
    std::vector<ShortString> channels;
    for (const QString& channel : filter.split(',', Qt::SkipEmptyParts))
        channels.push_back(ShortString::fromQString(channel));
    if (channels.size() > 1) {
        ListEndsAwaited = SendForTargets(*this, "LIST", channels);
    } else {
        SendMsgToServer("LIST " + ShortString::fromQString(filter));
        ListEndsAwaited = 1;
    }
    if (ckWNames->isChecked())
        SelChanList->addItem(filter);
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
