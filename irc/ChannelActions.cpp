// Joining and leaving the channel, its topic and its user list.
#include "ChannelActions.h"

#include "Conversations.h"
#include "ServerLinks.h"
#include "UserList.h"
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "dialogs/Whois.h"
#include "net/Sockets.h"
#include "platform/Binder.h"
#include "platform/ModalBox.h"
#include "widgets/BigText.h"

ShortString ChannelOf(const TIRCForm& form)
{
    return ShortString::fromQString(form.Topic->currentText());
}

ShortString JoinedChannel(const TIRCForm& form)
{
    return ShortString::fromQString(form.PChannel->text());
}

void ShowNotJoined(TIRCForm& form)
{
    form.ListBox1->clear();
    form.TopicLine->clear();
    form.LeaveButton->setEnabled(false);
    form.JoinButton->setEnabled(true);
    form.PChannel->clear();
}

void SendTopic(TIRCForm& form, const ShortString& value)
{
    const ShortString channel = ChannelOf(form);
    // An empty topic would remove the channel's topic on the server, while
    // the prompt promises a refresh for it.
    if (!value.isEmpty())
        form.SendMsgToServer("TOPIC " + channel + " :" + value);
    form.SendMsgToServer("TOPIC " + channel);
}

void AskWhois(TIRCForm& form, const ShortString& nick)
{
    form.SendMsgToServer("WHOIS " + nick);
    WhoisBox->CheckBox1->setChecked(false);
}

bool JoinServerLink(TIRCForm& form, const QUrl& link)
{
    if (!LoggedIn)
        return false;
    const auto channel = ChannelOfServerLink(link, form.ClientSocket1->Host().toQString(), form.ClientSocket1->Port());
    if (!channel)
        return false;
    form.Topic->setEditText(*channel);
    form.JoinButtonClick();
    return true;
}

void TIRCForm::JoinButtonClick(QObject*)
{
    const QString typed = Topic->currentText();
    // The field may hold the channel's key after its name.
    const QString channel = typed.section(QLatin1Char(' '), 0, 0);
    const ShortString name = ShortString::fromQString(channel);
    TConversations& all = Conversations();
    TConversation* known = name.isEmpty() ? nullptr : all.FindChannel(name.view());
    if (known) {
        // Joined again (after a kick): its lines stay, and its users come
        // again with the server's names.
        all.Show(*known);
        if (!known->Joined)
            ListBox1->clear();
    } else if (!all.Shown()) {
        // The first join: what the page held before is no one's.
        ListBox1->clear();
        BigText1->Clear();
        TopicLine->clear();
        if (!name.isEmpty())
            all.AdoptPage(name);
    } else if (!name.isEmpty()) {
        all.Show(all.Open(name));
    }
    const QString joined = known ? known->Name.toQString() : channel;
    UserName->setText(joined);
    SendMsgToServer("JOIN " + ShortString::fromQString(typed));
    PChannel->setText(joined);
    // The names reply of the joined channel goes to the user list, not the tree.
    ListingChannels = false;
    // The buttons change when the server confirms the join.
}

void TIRCForm::TopicKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    // The key is not consumed; Enter joins even while the Join button is disabled.
    if (Key == EnterKeyCode)
        JoinButtonClick();
}

void TIRCForm::TopicClick(QObject*)
{
    Conversations().ShowAt(Topic->currentIndex());
    UserName->setText(Topic->currentText());
}

void TIRCForm::LeaveButtonClick(QObject*)
{
    TConversations& all = Conversations();
    if (TConversation* leaving = all.Shown()) {
        // The shown channel only, or the shown private talk, which the
        // server knows nothing of; another is shown in its place.
        if (!leaving->Private)
            SendMsgToServer("PART " + leaving->Name);
        all.Close(*leaving);
        return;
    }
    ShowNotJoined(*this);
    // The channel named now: the page shows none.
    SendMsgToServer("PART " + ChannelOf(*this));
    Topic->clearEditText();
}

void TIRCForm::Topic1Click(QObject*)
{
    QString value;
    const QString channel = ChannelOf(*this).toQString();
    const QString prompt = channel.isEmpty() ? QStringLiteral("New topic") : QStringLiteral("New topic of ") + channel;
    if (InputQuery(QStringLiteral("Set topic of current channel (empty for refresh topic)"), prompt, value))
        SendTopic(*this, ShortString::fromQString(value));
}

void TIRCForm::ListBox1Click(QObject*)
{
    // A click only selects; the double click asks who the user is.
}

void TIRCForm::ListBox1DblClick(QObject*)
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (!selected.isEmpty())
        AskWhois(*this, NickOfEntry(*selected.first()));
}
