// The results of a channel list request and of the names lists: while the
// listing the user asked for is outstanding, list entries (322) and names
// (353) fill the channel tree of the Channels page, up to a cap,
// a names list for the channel in the combo box fills the user list, and the
// end replies (323, 366) close the request.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/ChannelActions.h"
#include "irc/Conversations.h"
#include "irc/Protocol.h"
#include "irc/ReplyCodes.h"
#include "irc/TargetLines.h"
#include "irc/UserList.h"
#include "platform/Convert.h"
#include "platform/ModalBox.h"
#include "platform/ScreenCursor.h"

#include <string>
#include <string_view>

namespace {

// Calls each with every name of a names text, in order: names are
// separated by blanks, the last one needs none after it, and a blank that
// ends no name (doubled, leading or trailing) adds nothing.
template <typename Each>
void forEachName(std::string_view names, Each&& each)
{
    size_t start = 0;
    while (start < names.size()) {
        size_t end = names.find(' ', start);
        if (end == std::string_view::npos)
            end = names.size();
        if (end > start)
            each(names.substr(start, end - start));
        start = end + 1;
    }
}

// Whether the tree may take one more entry. At the cap the listing ends
// there, with a system line saying so: what the server sends after it is
// no longer taken.
bool roomInTheTree(TIRCForm& form)
{
    if (form.Outline1->ItemCount() < MaxChannelTreeEntries)
        return true;
    ListingChannels = false;
    form.Outline1->ShowPending();
    ShowDefaultCursor();
    form.AddSystemMsg("*** The channel list was cut at " + LineString(std::to_string(MaxChannelTreeEntries)) +
                      " entries");
    return false;
}

void listFinished(TIRCForm& form, const char* text)
{
    // The tree is complete behind the box.
    form.Outline1->ShowPending();
    ShowDefaultCursor();
    form.ServerLineMessage(QString::fromLatin1(text), TMsgDlgType::mtInformation);
}

// The list has ended and names were asked for: the names of every channel
// in the tree, which a server gives for named channels (a bare NAMES gets
// no names from some). The end box follows the last of them.
void askNames(TIRCForm& form)
{
    std::vector<ShortString> channels;
    for (int entry = 1; entry <= form.Outline1->ItemCount(); ++entry) {
        const LineString text = form.Outline1->ItemText(entry);
        channels.emplace_back(text.view().substr(0, text.view().find(' ')));
    }
    if (channels.empty()) {
        ListingChannels = false;
        listFinished(form, "Finish to get the channel list");
        return;
    }
    NamesEndsAwaited = int(channels.size());
    SendForTargets(form, "NAMES", channels);
}

} // namespace

void TIRCForm::ChannelResultReply(int ReplyCode)
{
    switch (ReplyCode) {
    case RPL_LIST: {
        // Only the listing the user asked for fills the tree; a server
        // that sends entries unasked fills nothing.
        if (!ListingChannels)
            return;
        // own nick 2, channel 3, user count 4, topic 5 (trailing)
        if (!IsNumeric(token(4)) || StrToInt(token(4).toQString()) < SpinEdit1->value())
            return;
        const int count = CurrentTokenCount;
        LineString topic;
        for (int i = 5; i <= count; ++i)
            topic += " " + token(i);
        if (Outline1->FindFirstLevel(token(3).view()) == 0 && count >= 5 && roomInTheTree(*this))
            Outline1->AddFirstLevel(token(3) + " (" + token(4) + ") : " + topic);
        break;
    }
    case RPL_LISTEND:
        // A request of several lines ends with its last end of list.
        if (ListEndsAwaited > 1) {
            --ListEndsAwaited;
            return;
        }
        ListEndsAwaited = 0;
        // Without names the end of the list is the end of the listing.
        if (!ckWNames->isChecked()) {
            ListingChannels = false;
            listFinished(*this, "Finish to get the channel/topic list");
        } else if (ListingChannels) {
            askNames(*this);
        }
        break;
    case RPL_NAMREPLY: {
        // own nick 2, channel kind 3, channel 4, names 5 (trailing)
        const std::string_view channel = token(4).view();
        const std::string_view names = token(5).view();
        if (!ListingChannels) {
            // The names of a joined channel go to its conversation's list;
            // before the first join, those of the channel named in the
            // combo box go to the page's. Channel names ignore letter case
            // like nicks: a server may answer a join of #Chat with the
            // names of #chat.
            TConversations& all = Conversations();
            QListWidget* users = nullptr;
            if (TConversation* conversation = all.FindChannel(channel))
                users = all.Users(*conversation);
            else if (!all.Shown() && SameNick(ShortString(channel), ChannelOf(*this)))
                users = ListBox1;
            if (!users)
                return;
            // Each with its ranks; a server that lists them all puts
            // several marks before a nick.
            forEachName(names, [&](std::string_view name) {
                const std::string_view marks = RankMarksOf(name, ServerSupport.prefixMarks);
                const std::string_view nick = name.substr(marks.size());
                if (!nick.empty())
                    ListUser(users, ShortString(nick), marks, ServerSupport.prefixMarks);
            });
            return;
        }
        int counted = 0;
        forEachName(names, [&](std::string_view) { ++counted; });
        if (counted < SpinEdit1->value())
            return;
        int entry = Outline1->FindFirstLevel(channel);
        if (entry == 0) {
            if (!roomInTheTree(*this))
                return;
            entry = Outline1->AddFirstLevel(LineString(channel) + " (" + std::to_string(counted) + ")");
        }
        // The tree shows each name as sent, its status mark kept.
        forEachName(names, [&](std::string_view name) {
            if (ListingChannels && roomInTheTree(*this))
                Outline1->AddChild(entry, LineString(name));
        });
        break;
    }
    case RPL_ENDOFNAMES:
        if (ListingChannels) {
            // Every channel asked for ends its names so.
            if (NamesEndsAwaited > 1) {
                --NamesEndsAwaited;
                return;
            }
            NamesEndsAwaited = 0;
            ListingChannels = false;
            listFinished(*this, "Finish to get the channel list");
        } else {
            // A join ends a listing with names: its hourglass ends with the
            // names of the joined channel, or it would stay until Disconnect.
            ShowDefaultCursor();
        }
        break;
    default:
        break;
    }
}
