#pragma once

#include "widgets/BigText.h"

#include <QListWidget>
#include <QString>
#include <QStringList>

namespace e2e {

// The lines of a text view (a pane or a box's view), as text.
inline QStringList textsOf(const TBigText* pane)
{
    QStringList texts;
    for (int32_t i = 0; i < pane->Count(); ++i)
        texts << pane->LineText(i).toQString();
    return texts;
}

inline bool paneHas(const TBigText* pane, const QString& text)
{
    return textsOf(pane).contains(text);
}

inline bool paneHasLineStarting(const TBigText* pane, const QString& start)
{
    for (const QString& text : textsOf(pane))
        if (text.startsWith(start))
            return true;
    return false;
}

// The nicks of a user list, sorted.
inline QStringList usersOf(const QListWidget* list)
{
    QStringList users;
    for (int row = 0; row < list->count(); ++row)
        users << list->item(row)->text();
    users.sort();
    return users;
}

} // namespace e2e
