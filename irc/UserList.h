#pragma once

#include "platform/ShortString.h"

#include <string_view>

class QListWidget;
class QListWidgetItem;

// The channel's user list. Nicks are looked up with A to Z equal to a to z
// (and nothing else folded), so Bob and bob are one entry, while every other
// comparison of the program stays exact.
//
// An entry shows the user's highest rank in the channel before the nick:
// the mark a server puts before it in its names replies ("@bob"). Ranked
// users come first, the highest rank first, and within a rank the nicks
// follow in alphabetical order with letter case ignored. The mark is never
// part of the nick: every function below takes and finds the nick alone.
// An entry keeps its lower ranks too, so taking the highest shows the next.
//
// Ranks are given as marks, and their order as the server's marks highest
// first (its 005 PREFIX, "~&@%+"); a mark the server did not name ranks
// below those it named, in the order of the common ones.
//
// The list box keeps its entries sorted as it shows them; beside it an index
// by folded nick follows every change of the list's rows (also those made
// directly on the list box, and clear()), so each function below costs the
// same for a crowded channel as for an empty one.

// Whether two nicks are equal with A to Z folded to a to z.
bool SameNick(const ShortString& a, const ShortString& b);

// The marks before the nick of a names reply's name: every leading rank
// mark, one or, from a server that lists them all, several ("@+bob").
std::string_view RankMarksOf(std::string_view name, std::string_view rankMarks);

// The row of the entry equal to nick, or -1.
int FindUser(const QListWidget* list, const ShortString& nick);
// Adds nick unless an equal entry exists.
void AddUser(QListWidget* list, const ShortString& nick);
// A user as a names reply lists it: added with these ranks, or an entry
// equal to nick given them instead of those it had.
void ListUser(QListWidget* list, const ShortString& nick, std::string_view marks, std::string_view rankMarks);
// Gives the entry equal to nick the rank of mark, or takes it.
void SetRank(QListWidget* list, const ShortString& nick, char mark, bool given, std::string_view rankMarks);
// The entry equal to oldNick shows newNick, with its ranks.
void RenameUser(QListWidget* list, const ShortString& oldNick, const ShortString& newNick);
// Deletes the entry equal to nick, if there is one.
void RemoveUser(QListWidget* list, const ShortString& nick);
// The nick of an entry, without its mark.
ShortString NickOfEntry(const QListWidgetItem& entry);
