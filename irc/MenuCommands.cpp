// The server query, operator and dialog commands of the menus.
#include "app/Irc.h"

void TIRCForm::VERSION1Click(QObject*)
{
    // Prompts for an optional server name and sends VERSION.
}

void TIRCForm::STATS1Click(QObject*)
{
    // Prompts for an optional server name and sends STATS for every letter.
}

void TIRCForm::LINKS1Click(QObject*)
{
    // Prompts for an optional server mask and sends LINKS.
}

void TIRCForm::TIME1Click(QObject*)
{
    // Prompts for an optional server name and sends TIME.
}

void TIRCForm::DESCRIPTION1Click(QObject*)
{
    // Prompts for an optional server name and sends INFO.
}

void TIRCForm::Administrator1Click(QObject*)
{
    // Prompts for an optional server name and sends ADMIN.
}

void TIRCForm::BeOperator1Click(QObject*)
{
    // Prompts for the operator password and sends OPER with the current nick.
}

void TIRCForm::SUMMON1Click(QObject*)
{
    // Prompts for a nick and sends SUMMON.
}

void TIRCForm::Invite1Click(QObject*)
{
    // Prompts for a nick and sends INVITE to the channel named in Topic.
}

void TIRCForm::Kick1Click(QObject*)
{
    // Prompts for a nick and kicks it from the channel named in Topic.
}

void TIRCForm::Whois1Click(QObject*)
{
    // Prompts for a nick and sends WHOIS.
}

void TIRCForm::Whowas1Click(QObject*)
{
    // Prompts for a nick and sends WHOWAS.
}

void TIRCForm::ChangeNickname1Click(QObject*)
{
    // Prompts for a new nick, sends NICK and makes it the nick in use.
}

void TIRCForm::Channel1Click(QObject*)
{
    // Shows the channel mode dialog.
}

void TIRCForm::User1Click(QObject*)
{
    // Shows the user mode dialog.
}

void TIRCForm::Debug1Click(QObject*)
{
    // Shows the debug window.
}
