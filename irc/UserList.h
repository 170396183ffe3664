#pragma once

#include "platform/ShortString.h"

class QListWidget;

// The channel's user list. Nicks are looked up with A to Z equal to a to z
// (and nothing else folded), so Bob and bob are one entry, while every other
// comparison of the program stays exact.
//
// The list box keeps its entries sorted as it shows them; beside it an index
// by folded nick follows every change of the list's rows (also those made
// directly on the list box, and clear()), so each function below costs the
// same for a crowded channel as for an empty one.

// Whether two nicks are equal with A to Z folded to a to z.
bool SameNick(const ShortString& a, const ShortString& b);

// The row of the entry equal to nick, or -1.
int FindUser(const QListWidget* list, const ShortString& nick);
// Adds nick unless an equal entry exists.
void AddUser(QListWidget* list, const ShortString& nick);
// Deletes the entry equal to nick, if there is one.
void RemoveUser(QListWidget* list, const ShortString& nick);
