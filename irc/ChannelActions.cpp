// Joining and leaving the channel, its topic and its user list.
#include "app/Irc.h"

void TIRCForm::JoinButtonClick(QObject*)
{
    // Sends JOIN for the channel named in Topic and makes it the recipient.
}

void TIRCForm::TopicKeyDown(QObject*, int&, Qt::KeyboardModifiers)
{
    // Enter in Topic joins the channel named there.
}

void TIRCForm::TopicClick(QObject*)
{
    // A channel chosen from Topic's list becomes the message recipient.
}

void TIRCForm::LeaveButtonClick(QObject*)
{
    // Sends PART for the channel named in Topic and returns to not joined.
}

void TIRCForm::Topic1Click(QObject*)
{
    // Asks for a new topic and sends it, then asks the server for the topic.
}

void TIRCForm::ListBox1Click(QObject*)
{
    // A click in the user list does nothing; the double click asks WHOIS.
}

void TIRCForm::ListBox1DblClick(QObject*)
{
    // Sends WHOIS for the user selected in the list.
}
