#include "UserList.h"

#include <QListWidget>

namespace {

char16_t foldAsciiCase(QChar c)
{
    char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

bool sameNick(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (foldAsciiCase(a[i]) != foldAsciiCase(b[i]))
            return false;
    return true;
}

int findUser(const QListWidget* list, const QString& nick)
{
    for (int row = 0; row < list->count(); ++row)
        if (sameNick(list->item(row)->text(), nick))
            return row;
    return -1;
}

} // namespace

int FindUser(const QListWidget* list, const ShortString& nick)
{
    return findUser(list, nick.toQString());
}

void AddUser(QListWidget* list, const ShortString& nick)
{
    QString text = nick.toQString();
    if (findUser(list, text) < 0)
        list->addItem(text);
}

void RemoveUser(QListWidget* list, const ShortString& nick)
{
    int row = findUser(list, nick.toQString());
    if (row >= 0)
        delete list->takeItem(row);
}
