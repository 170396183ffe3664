/*
 * Gives the form tests two things to compare with: the server list as it stands in its file, and a
 * combo box's entries read out as a plain string list.
 */
#pragma once

#include "app/Irc.h"
#include "app/Setup.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestForms.h"

#include <QComboBox>

// The twelve server entries written on first use, in file form.
inline const QByteArray seededServers = "[Server]\n"
                                        "1=irc.efnet.org\n"
                                        "2=irc.undernet.org\n"
                                        "3=irc.dal.net\n"
                                        "4=irc.quakenet.org\n"
                                        "5=irc.rizon.net\n"
                                        "6=irc.oftc.net\n"
                                        "7=open.ircnet.net\n"
                                        "8=irc.esper.net\n"
                                        "9=irc.libera.chat\n"
                                        "10=irc.hackint.org\n"
                                        "11=irc.gimp.org\n"
                                        "12=localhost\n";

// Reads by index, so the result keeps the combo box's own order and any duplicates; a combo box
// without entries gives an empty list.
inline QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}
