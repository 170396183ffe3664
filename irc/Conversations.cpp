/*
 * Keeps the chat page's channels and private talks in a list that runs parallel to the entries of
 * the channel combo box, so an index means the same in both. One conversation at a time lives in
 * the form's own widgets: Show puts the old one away through hide and brings the new one in
 * through load, while Pane, Users and SetTopic choose between widget and store by comparing with
 * the shown pointer. Write and WriteEvent feed the pane and the log together; Arrived counts
 * unread messages and leaves the entries to a timer. Open, load and Close reset the combo box's
 * field under blocked signals, because its edit signal runs ShowJoinState.
 */
#include "Conversations.h"

#include "UserList.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "irc/PaneRows.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "widgets/BigText.h"

#include <QComboBox>
#include <QKeySequence>
#include <QListWidget>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// The users of one list move to another, entries and all. Taken from the
// end, so that no entry of the list they leave moves up for each.
void moveUsers(QListWidget& from, QListWidget& to)
{
    // takeItem gives up ownership of the entry and addItem hands it to the other list, so nothing
    // is copied or freed on the way.
    for (int row = from.count() - 1; row >= 0; --row)
        to.addItem(from.takeItem(row));
}

} // namespace

// Defined here because the header only forward-declares TBigText and QListWidget, and a unique_ptr
// needs the complete type to delete what it holds.
TConversation::TConversation() = default;
TConversation::~TConversation() = default;

TConversations::TConversations(TIRCForm& form)
    : form(form), logs([&form](const QString& failure) { form.AddSystemMsg(LineString::fromQString(failure)); })
{
    marksDue.setSingleShot(true);
    marksDue.setInterval(TBigText::FrameInterval);
    QObject::connect(&marksDue, &QTimer::timeout, form.Topic, [this] {
        for (int i = 0; i < Count(); ++i)
            refreshEntry(i);
    });
    // Join stays possible for another channel typed into the field while
    // the shown one is joined.
    QObject::connect(form.Topic, &QComboBox::editTextChanged, form.Topic, [this] { ShowJoinState(); });
}

TConversations::~TConversations() = default;

TConversation* TConversations::find(std::string_view name, bool talk) const
{
    const ShortString wanted(name);
    for (const auto& conversation : list)
        if (conversation->Private == talk && SameNick(conversation->Name, wanted))
            return conversation.get();
    return nullptr;
}

TConversation* TConversations::Find(std::string_view name) const
{
    return find(name, !IsChannelName(name));
}

TConversation* TConversations::FindChannel(std::string_view channel) const
{
    return find(channel, false);
}

TConversation* TConversations::FindTalk(std::string_view nick) const
{
    return find(nick, true);
}

// Pairs compare the unread flag first and the activity second, and false sorts before true. A read
// talk last active at 50 gives (false, 50), which is less than (true, 10) of an unread one, so the
// read talk is chosen. The result is null when no talk but the shown one exists.
TConversation* TConversations::quietestTalk() const
{
    TConversation* quietest = nullptr;
    for (const auto& conversation : list) {
        TConversation* talk = conversation.get();
        if (!talk->Private || talk == shown)
            continue;
        const bool read = talk->Unread == 0;
        if (!quietest || std::pair(!read, talk->LastActive) < std::pair(quietest->Unread != 0, quietest->LastActive))
            quietest = talk;
    }
    return quietest;
}

TConversation& TConversations::TalkWith(const ShortString& nick)
{
    if (TConversation* open = FindTalk(nick.view()))
        return *open;
    const int talks = int(std::count_if(list.begin(), list.end(), [](const auto& c) { return c->Private; }));
    if (talks >= MaxTalks) {
        if (TConversation* quietest = quietestTalk()) {
            // The line is built before Close, which frees the talk and the name quoted here.
            form.AddSystemMsg("*** The private talk with " + quietest->Name + " is closed: more than " +
                              LineString(std::to_string(MaxTalks)) + " were open");
            Close(*quietest);
        }
    }
    form.AddSystemMsg("*** " + nick + " writes to you privately");
    TConversation& talk = Open(nick);
    // Open makes a conversation that counts as a channel; until this flag is set FindTalk would
    // not find it and Write would leave out the marker.
    talk.Private = true;
    return talk;
}

// A change of case only, such as Bob to bob, is the same nick: the search for the new nick would
// then find this very talk, so that check is skipped, and the log stays open.
void TConversations::Renamed(const ShortString& oldNick, const ShortString& newNick)
{
    TConversation* talk = FindTalk(oldNick.view());
    if (!talk || (!SameNick(oldNick, newNick) && FindTalk(newNick.view())))
        return;
    // The log of the old nick ends with the change; the talk goes on in
    // the log of the new one.
    if (!SameNick(oldNick, newNick)) {
        const LineString event = "*** " + oldNick + " is now known as " + newNick;
        // Must come before Name changes, since log() picks the log by the conversation's current
        // name. The WriteEvent at the end then reaches the log of the new nick.
        log(*talk, [&](QByteArray& to) { AppendLogEvent(to, event.view()); });
        logs.Close(LogNetwork(), talk->Name.view());
    }
    talk->Name = newNick;
    if (talk == shown) {
        // The recipient follows only while it still names the old nick; another one typed by the
        // user is left alone.
        if (SameNick(ShortString::fromQString(form.UserName->text()), oldNick))
            form.UserName->setText(newNick.toQString());
        const QSignalBlocker quiet(form.Topic);
        form.Topic->setEditText(newNick.toQString());
    } else if (SameNick(ShortString::fromQString(talk->Recipient), oldNick)) {
        talk->Recipient = newNick.toQString();
    }
    refreshEntry(IndexOf(*talk));
    WriteEvent(*talk, "*** " + oldNick + " is now known as " + newNick);
}

std::string_view TConversations::LogNetwork()
{
    if (!ServerSupport.network.empty())
        return ServerSupport.network;
    if (!Reconnection.Host.isEmpty())
        return Reconnection.Host.view();
    return "unknown";
}

void TConversations::Write(TConversation& conversation, const ShortString& nick, const LineString& text,
                           const TSaid& said, bool mention)
{
    // A counter instead of a clock, so two written lines never tie. A talk with nothing written
    // yet has 0 and ranks as the quietest of the read ones.
    conversation.LastActive = ++activity;
    AddDialogLines(form, Pane(conversation), nick, conversation.Private ? LineString(PrivateMarker) + text : text,
                   mention);
    log(conversation, [&](QByteArray& to) { AppendLogLine(to, said); });
}

// Leaves LastActive as it is, so an event such as a nick change does not save a talk from being
// picked by quietestTalk.
void TConversations::WriteEvent(TConversation& conversation, const LineString& text)
{
    AddFormattedRows(Pane(conversation), text.view(), clBlue, form.PaneLook.Colours);
    log(conversation, [&](QByteArray& to) { AppendLogEvent(to, text.view()); });
}

// Compares addresses, not names. The result is also the row in the combo box, or -1 for a
// conversation that is not in the list.
int TConversations::IndexOf(const TConversation& conversation) const
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &conversation)
            return int(i);
    return -1;
}

// Does not look for an existing conversation of that name, so the caller has to search first. The
// list holds pointers, so references to other conversations stay valid when it grows.
TConversation& TConversations::Open(const ShortString& name)
{
    auto conversation = std::make_unique<TConversation>();
    conversation->Name = name;
    conversation->Recipient = name.toQString();
    conversation->Lines = std::make_unique<TBigText>();
    // Past the view's guard of 32,000 lines it is held only by the store's
    // own limit.
    conversation->Lines->SetMaxLines(HiddenLines > TBigText::LineGuard ? 0 : uint16_t(HiddenLines));
    conversation->Users = std::make_unique<QListWidget>();
    conversation->Users->setSortingEnabled(true);
    list.push_back(std::move(conversation));

    // Adding to an empty combo box makes the entry current, and the entry's
    // text the field's: the field keeps what it showed.
    const QString typed = form.Topic->currentText();
    const QSignalBlocker quiet(form.Topic);
    form.Topic->addItem(EntryText(*list.back()));
    // addItem sets only the visible text; this adds the description for assistive technology.
    refreshEntry(Count() - 1);
    form.Topic->setCurrentIndex(shown ? IndexOf(*shown) : -1);
    // Has to follow setCurrentIndex, which puts the current entry's text into the field.
    form.Topic->setEditText(typed);
    return *list.back();
}

// Leaves out load() on purpose of the state it keeps: the page's lines and users already sit in
// the form's widgets, and the new conversation's own stores stay empty as they must while it is
// shown.
TConversation& TConversations::AdoptPage(const ShortString& name)
{
    TConversation& conversation = Open(name);
    shown = &conversation;
    const QSignalBlocker quiet(form.Topic);
    form.Topic->setCurrentIndex(IndexOf(conversation));
    form.Topic->setEditText(name.toQString());
    return conversation;
}

void TConversations::Show(TConversation& conversation)
{
    if (shown == &conversation)
        return;
    // hide has to finish before load, as both use the same widgets; otherwise the users of two
    // conversations would mix in one list.
    if (shown) {
        hide(*shown);
    } else {
        // What the page held before it showed a conversation is no one's.
        form.BigText1->Clear();
        form.ListBox1->clear();
    }
    load(conversation);
}

void TConversations::ShowAt(int index)
{
    if (index >= 0 && index < Count())
        Show(At(index));
}

void TConversations::Step(int step)
{
    if (list.empty())
        return;
    const int from = shown ? IndexOf(*shown) : 0;
    // The remainder of a negative number is negative in C++, hence the second addition. With three
    // conversations, a step of -1 from 0 gives -1, then 2, and the last one is shown.
    ShowAt(((from + step) % Count() + Count()) % Count());
}

void TConversations::hide(TConversation& conversation)
{
    form.BigText1->ExchangeLines(*conversation.Lines);
    // While shown, the lines were held by the pane's larger limit, so the store may now have more
    // than a hidden conversation keeps.
    conversation.Lines->KeepNewest(HiddenLines);
    moveUsers(*form.ListBox1, *conversation.Users);
    conversation.Topic = form.TopicLine->text();
    conversation.Recipient = form.UserName->text();
    // From here Pane and Users lead to the stores again, until load names the next conversation.
    shown = nullptr;
}

void TConversations::load(TConversation& conversation)
{
    shown = &conversation;
    form.BigText1->ExchangeLines(*conversation.Lines);
    moveUsers(*conversation.Users, *form.ListBox1);
    form.TopicLine->setText(conversation.Topic);
    form.UserName->setText(conversation.Recipient);
    // Cleared before refreshEntry, which builds the entry from these fields: "#a (3!)" becomes
    // "#a".
    conversation.Unread = 0;
    conversation.Alert = false;
    const int index = IndexOf(conversation);
    refreshEntry(index);
    {
        const QSignalBlocker quiet(form.Topic);
        form.Topic->setCurrentIndex(index);
        form.Topic->setEditText(conversation.Name.toQString());
    }
    // The Channel panel names a joined channel, never a person.
    if (conversation.Private)
        form.PChannel->clear();
    else
        form.PChannel->setText(conversation.Name.toQString());
    // Called directly because the field was changed with its signals blocked.
    ShowJoinState();
}

// With #a shown and joined, "#b" in the field enables Join and "#A" disables it. When the shown
// channel is not joined, Join is enabled whatever the field says. With nothing shown the buttons
// are left as they are.
void TConversations::ShowJoinState()
{
    if (!shown)
        return;
    // A private talk is left with Leave and cannot be joined.
    const bool inIt = shown->Joined || shown->Private;
    form.LeaveButton->setEnabled(inIt);
    form.JoinButton->setEnabled(!inIt || !SameNick(shown->Name, ShortString::fromQString(form.Topic->currentText())));
}

// The reference is dead once this returns, so callers must not use the conversation afterwards.
void TConversations::Close(TConversation& conversation)
{
    const int index = IndexOf(conversation);
    if (index < 0)
        return;
    logs.Close(LogNetwork(), conversation.Name.view());
    const bool wasShown = shown == &conversation;
    if (wasShown && Count() > 1) {
        // Done while the conversation is still in the list, so that hide can move its lines and
        // users back into its stores, which are then freed with it. Of three, closing index 0
        // shows 1, and closing index 2 shows 1.
        Show(At(index + 1 < Count() ? index + 1 : index - 1));
    } else if (wasShown) {
        // The pane keeps the lines, as the page's before the first join;
        // the next join empties it.
        shown = nullptr;
        form.ListBox1->clear();
        form.TopicLine->clear();
        form.PChannel->clear();
        form.LeaveButton->setEnabled(false);
        form.JoinButton->setEnabled(true);
    }
    // The field keeps what the user typed unless it named the one that ends.
    const QString typed = wasShown ? (shown ? shown->Name.toQString() : QString()) : form.Topic->currentText();
    list.erase(list.begin() + index);
    const QSignalBlocker quiet(form.Topic);
    form.Topic->removeItem(index);
    // Looked up again after the erase, since a conversation behind the closed one has moved down
    // by one.
    form.Topic->setCurrentIndex(shown ? IndexOf(*shown) : -1);
    form.Topic->setEditText(typed);
}

void TConversations::JoinRefused(std::string_view channel)
{
    TConversation* refused = FindChannel(channel);
    if (!refused || refused->EverJoined)
        return;
    // Close would empty the user list and topic line when the last shown conversation goes, so
    // that one case is handled below without touching them.
    if (shown != refused || Count() > 1) {
        Close(*refused);
        return;
    }
    logs.Close(LogNetwork(), refused->Name.view());
    shown = nullptr;
    // Read before the combo box is cleared, because clear() empties the field too.
    const QString typed = form.Topic->currentText();
    list.clear();
    const QSignalBlocker quiet(form.Topic);
    form.Topic->clear();
    form.Topic->setEditText(typed);
}

void TConversations::CloseAll()
{
    // The combo box keeps its entries here, so its rows match no conversation until the caller
    // removes them.
    logs.CloseAll();
    shown = nullptr;
    list.clear();
}

void TConversations::ConnectionEnded()
{
    logs.WriteAll();
    for (const auto& conversation : list) {
        // EverJoined stays set, so a refused rejoin after the reconnect does not make JoinRefused
        // drop the old lines.
        conversation->Joined = false;
        Users(*conversation)->clear();
    }
}

// The answer changes with every switch, so do not hold on to the reference across Show or Close.
TBigText& TConversations::Pane(TConversation& conversation) const
{
    return shown == &conversation ? *form.BigText1 : *conversation.Lines;
}

QListWidget* TConversations::Users(TConversation& conversation) const
{
    return shown == &conversation ? form.ListBox1 : conversation.Users.get();
}

void TConversations::SetTopic(TConversation& conversation, const QString& topic)
{
    // Writing the widget alone is enough: hide copies its text back into Topic when the
    // conversation leaves the page.
    if (shown == &conversation)
        form.TopicLine->setText(topic);
    else
        conversation.Topic = topic;
}

void TConversations::Arrived(TConversation& conversation, bool alert)
{
    if (shown == &conversation)
        return;
    ++conversation.Unread;
    // Once set, the mark stays until load clears it, even if later messages are no mentions.
    conversation.Alert = conversation.Alert || alert || conversation.Private;
    // Every change of an entry repaints the combo box, which costs more
    // than the message: a flood over many channels changes the marks once
    // a frame, as the panes show their lines.
    if (!marksDue.isActive())
        marksDue.start();
}

void TConversations::refreshEntry(int index)
{
    const TConversation& conversation = At(index);
    const QString text = EntryText(conversation);
    const QString description = EntryDescription(conversation);
    // A changed text of the current entry would replace what the field shows.
    if (form.Topic->itemText(index) == text &&
        form.Topic->itemData(index, Qt::AccessibleTextRole).toString() == description)
        return;
    // Both at once: each change is a repaint of the combo box.
    auto* model = static_cast<QStandardItemModel*>(form.Topic->model());
    model->setItemData(model->index(index, 0), {{Qt::DisplayRole, text}, {Qt::AccessibleTextRole, description}});
}

QString TConversations::EntryText(const TConversation& conversation)
{
    const QString name = conversation.Name.toQString();
    if (conversation.Unread == 0)
        return name;
    return QStringLiteral("%1 (%2%3)").arg(name).arg(conversation.Unread).arg(conversation.Alert ? "!" : "");
}

// Three unread messages with a mention give "#a, 3 unread, mentioned or written to privately".
QString TConversations::EntryDescription(const TConversation& conversation)
{
    QString description = conversation.Name.toQString();
    if (conversation.Unread > 0)
        description += QStringLiteral(", %1 unread").arg(conversation.Unread);
    if (conversation.Alert)
        description += QStringLiteral(", mentioned or written to privately");
    return description;
}

// Formatting codes are removed first, as the topic line shows plain text. A topic for a channel
// without a conversation is dropped while some other conversation is shown.
void ShowTopic(TIRCForm& form, const LineString& channel, const LineString& topic)
{
    const QString shown = WithoutFormatting(topic.view()).toQString();
    TConversations& all = form.Conversations();
    if (TConversation* conversation = all.FindChannel(channel.view()))
        all.SetTopic(*conversation, shown);
    else if (!all.Shown())
        form.TopicLine->setText(shown);
}

bool IsChannelName(std::string_view target)
{
    return ServerSupport.IsChannelName(target);
}

void InstallConversationKeys(TIRCForm& form)
{
    // Run from Qt's shortcut event: nothing may unwind through it.
    const auto onKey = [&form](QKeySequence keys, auto action) {
        // The form is the shortcut's parent and deletes it. The conversations are fetched at each
        // key press instead of being captured.
        QObject::connect(new QShortcut(keys, &form), &QShortcut::activated, &form, [&form, action] {
            try {
                action(form.Conversations());
            } catch (const std::exception& error) {
                TApplication::ShowException(error);
            }
        });
    };
    onKey(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [](TConversations& all) { all.Step(-1); });
    onKey(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [](TConversations& all) { all.Step(1); });
    // Qt's digit keys are consecutive, so 1 gives Key_1 and index 0. ShowAt ignores a number
    // beyond the last conversation.
    for (int number = 1; number <= 9; ++number)
        onKey(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + number)),
              [number](TConversations& all) { all.ShowAt(number - 1); });
}
