#pragma once

#include "irc/ConversationLogs.h"
#include "irc/LogLines.h"
#include "platform/ShortString.h"

#include <QString>
#include <QTimer>
#include <memory>
#include <string_view>
#include <vector>

class QListWidget;
class TBigText;
class TIRCForm;

// One conversation of the Chat page: a joined channel or a private talk
// with one nick, with its dialog lines, its user list (a channel's), its
// topic line and the recipient of what is typed while it is shown.
struct TConversation {
    // A channel as the user (or the server's first line about it) named
    // it; the nick of a private talk.
    ShortString Name;
    bool Private = false;    // a private talk, not a channel
    bool Joined = false;     // the server has confirmed the user's join
    bool EverJoined = false; // ... at least once: it has a past worth keeping
    int Unread = 0;          // messages that came while it was not shown
    bool Alert = false;      // a mention or a private message among them
    uint64_t LastActive = 0; // when a line of it last came or went, counted over all of them

    // Its lines and users while another conversation is shown; while it is
    // shown the form's pane and list hold them and these stay empty.
    std::unique_ptr<TBigText> Lines;
    std::unique_ptr<QListWidget> Users;
    QString Topic;
    QString Recipient;

    TConversation();
    ~TConversation();
};

// The conversations of the Chat page, in the order of the channel combo
// box's entries. The page shows one at a time in the form's own pane, user
// list, topic line and To field; the others keep theirs in stores of their
// own until they are shown again, so a switch moves no line. The system
// pane stays one for the connection.
//
// Before the first join the page shows no conversation: its pane and list
// then take what arrives for no conversation, as they did when the program
// knew one channel at a time. Names are compared with A to Z folded to a to
// z, as channel names are by servers: #Chat and #chat are one conversation.
// A channel's conversation and a private talk never share a name: a
// channel's name begins with one of the server's channel types, which no
// nick does.
class TConversations {
public:
    // A hidden conversation keeps this many of its newest lines, enough to
    // read back a long while; the shown pane keeps as many as it can hold.
    static inline int32_t HiddenLines = 8000;
    // Private talks open at once. A flood of private messages from ever new
    // nicks closes the talks quiet longest rather than open windows without
    // end; a hundred is more than anyone follows.
    static constexpr int MaxTalks = 100;

    explicit TConversations(TIRCForm& form);
    ~TConversations();
    TConversations(const TConversations&) = delete;
    TConversations& operator=(const TConversations&) = delete;

    // The conversation a message target names: a channel's conversation
    // for a channel name, else the private talk with the nick.
    TConversation* Find(std::string_view name) const;
    // The channel's conversation, whatever its name looks like (the user
    // may join a name the server then refuses).
    TConversation* FindChannel(std::string_view channel) const;
    TConversation* FindTalk(std::string_view nick) const;
    // The private talk with nick, opened when there is none with the
    // system line "*** nick writes to you privately". It opens behind
    // whatever the page shows, also before the first join: the channel
    // field keeps what the user typed there. With
    // MaxTalks open the one quiet longest closes first with a system line,
    // one the user has read before one with unread lines; the shown one
    // stays.
    TConversation& TalkWith(const ShortString& nick);
    // A nick changed: its private talk, if one is open, follows it and
    // says so. A talk open with the new nick already keeps the old one apart.
    void Renamed(const ShortString& oldNick, const ShortString& newNick);
    // A line of the conversation, into its pane or store, and what was
    // said into its log. A private talk's lines carry the marker
    // "(private) " before their text.
    // A mention of the user is highlighted (AddDialogLines).
    void Write(TConversation& conversation, const ShortString& nick, const LineString& text, const TSaid& said,
               bool mention = false);
    // An event of the conversation (a mode or topic change), as the system
    // pane writes its lines, and into its log.
    void WriteEvent(TConversation& conversation, const LineString& text);
    // The conversation the page shows, or null before the first join.
    TConversation* Shown() const { return shown; }
    int Count() const { return int(list.size()); }
    TConversation& At(int index) const { return *list[size_t(index)]; }
    int IndexOf(const TConversation& conversation) const;

    // A new conversation at the end of the list, not shown.
    TConversation& Open(const ShortString& name);
    // The first join: what the page holds becomes the new conversation's,
    // which is shown.
    TConversation& AdoptPage(const ShortString& name);
    // The page shows the conversation: its lines from the newest, its
    // users, topic and recipient, its name in the channel fields, the
    // buttons as its join stands; its marks are cleared.
    void Show(TConversation& conversation);
    // Shows the conversation at index (0 is the first); nothing when there
    // is none.
    void ShowAt(int index);
    // Shows the conversation step places after the shown one, round the end.
    void Step(int step);
    // Ends the conversation, closes its log and drops its lines. When it was shown, the
    // one after it (or else the one before) is shown; with none left the
    // page shows no conversation, its pane, list, topic and channel fields
    // empty, Join enabled and Leave disabled.
    void Close(TConversation& conversation);
    // The server refused to let the user join the channel (it does not
    // exist, is full, invite-only, banned, keyed, or wants an account): a
    // conversation that was never joined ends, without a trace in the
    // combo box. As the only one it leaves the page as the refused join
    // found it, channel fields included, as when one channel was all the
    // program knew. One joined before (a kick, a lost connection) stays
    // for its lines.
    void JoinRefused(std::string_view channel);
    // Ends every conversation (a new connection) and closes their logs;
    // the page keeps what it shows, which the caller empties.
    void CloseAll();
    // The connection has ended and another will follow: no channel stays
    // joined, and the users of each go until its names come again; the
    // lines stay, and what waits for the logs is written.
    void ConnectionEnded();

    // The conversations' logs, kept under the network's name (005
    // NETWORK), or the server's host as the user gave it while the server
    // has not named its network.
    TConversationLogs& Logs() { return logs; }
    static std::string_view LogNetwork();

    // Where the conversation's lines and users are now.
    TBigText& Pane(TConversation& conversation) const;
    QListWidget* Users(TConversation& conversation) const;
    void SetTopic(TConversation& conversation, const QString& topic);
    // A message came in the conversation: counted and marked while it is
    // not shown (alert: a mention; every line of a private talk is one).
    // The marks of the combo box's entries change at the next frame.
    void Arrived(TConversation& conversation, bool alert);
    // Sets the buttons as the shown conversation's join stands: Leave while
    // it is joined or a private talk, Join unless it is joined or a talk
    // and the field names it.
    void ShowJoinState();

    // The channel combo box entry of a conversation: its name, and while it
    // has unread messages their count, "!" after it when a mention or a
    // private message is among them ("#a (3)", "#a (3!)").
    static QString EntryText(const TConversation& conversation);
    // The same for assistive technology, in words.
    static QString EntryDescription(const TConversation& conversation);

private:
    void hide(TConversation& conversation);
    void load(TConversation& conversation);
    void refreshEntry(int index);
    TConversation* find(std::string_view name, bool talk) const;
    TConversation* quietestTalk() const;
    template <typename Write>
    void log(const TConversation& conversation, Write&& write)
    {
        logs.Append(LogNetwork(), conversation.Name.view(), write);
    }

    TIRCForm& form;
    uint64_t activity = 0;
    std::vector<std::unique_ptr<TConversation>> list;
    TConversation* shown = nullptr;
    QTimer marksDue;
    TConversationLogs logs;
};

// The topic of a channel: its conversation's topic line, or the page's
// before the first join.
void ShowTopic(TIRCForm& form, const LineString& channel, const LineString& topic);

// Whether a message target names a channel rather than a nick, by the
// channel types of the server.
bool IsChannelName(std::string_view target);

// The marker of a private talk's lines.
constexpr std::string_view PrivateMarker = "(private) ";

// Ctrl+Page Up and Ctrl+Page Down show the previous and the next
// conversation, Alt+1 to Alt+9 the first nine.
void InstallConversationKeys(TIRCForm& form);
