#include "UserList.h"

#include "irc/StatusMarks.h"

#include <QListWidget>
#include <QMultiHash>
#include <QPointer>

#include <tuple>

namespace {

QString foldedNick(QStringView nick)
{
    QString folded = nick.toString();
    for (QChar& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    return folded;
}

// The common marks, highest first, for the marks a server did not name.
constexpr std::string_view CommonMarks = "~&@%+";
// Below every rank: a user without one.
constexpr int NoRank = 1 << 16;

bool isRankMark(char c, std::string_view rankMarks)
{
    return rankMarks.find(c) != std::string_view::npos || StatusMarks.find(c) != std::string_view::npos;
}

// The place of a mark among the server's marks, then among the common ones.
int rankOf(QChar mark, std::string_view rankMarks)
{
    const char c = mark.toLatin1();
    if (const size_t at = rankMarks.find(c); at != std::string_view::npos)
        return int(at);
    if (const size_t at = CommonMarks.find(c); at != std::string_view::npos)
        return int(rankMarks.size() + at);
    return int(rankMarks.size() + CommonMarks.size());
}

// An entry made by the functions of the user list: the nick, its folded
// form and its ranks beside the list box's copy of the text, so that the
// sorted list box and the lookups compare entries without unpacking Qt's
// item data.
class UserItem : public QListWidgetItem {
public:
    static constexpr int Type = QListWidgetItem::UserType + 1;

    explicit UserItem(const QString& nick) : QListWidgetItem(nullptr, Type) { setNick(nick); }

    static UserItem* of(QListWidgetItem* item) { return item && item->type() == Type ? static_cast<UserItem*>(item) : nullptr; }
    static const UserItem* of(const QListWidgetItem* item)
    {
        return item && item->type() == Type ? static_cast<const UserItem*>(item) : nullptr;
    }
    // An entry made straight on the list box has its text for a nick and no rank.
    static QString nickOf(const QListWidgetItem& item)
    {
        const UserItem* user = of(&item);
        return user ? user->nick : item.text();
    }
    static QString foldedOf(const QListWidgetItem& item)
    {
        const UserItem* user = of(&item);
        return user ? user->folded : foldedNick(item.text());
    }
    static int rankOf(const QListWidgetItem& item)
    {
        const UserItem* user = of(&item);
        return user ? user->rank : NoRank;
    }

    // Ranks first, then the nicks with letter case ignored, then exactly.
    static bool before(const QListWidgetItem& a, const QListWidgetItem& b)
    {
        const UserItem* ua = of(&a);
        const UserItem* ub = of(&b);
        if (ua && ub)
            return std::tie(ua->rank, ua->folded, ua->nick) < std::tie(ub->rank, ub->folded, ub->nick);
        return std::tuple(rankOf(a), foldedOf(a), nickOf(a)) < std::tuple(rankOf(b), foldedOf(b), nickOf(b));
    }

    bool operator<(const QListWidgetItem& other) const override { return before(*this, other); }
    // A text set in place is the entry's nick, with or without its mark;
    // the copies change first, so the list box sorts the entry again at once.
    void setData(int role, const QVariant& value) override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QListWidgetItem::setData(role, value);
        QString text = value.toString();
        if (!marks.isEmpty() && text.startsWith(marks.front()))
            text.remove(0, 1);
        setNick(text);
    }
    QListWidgetItem* clone() const override { return new UserItem(*this); }

    void setNick(const QString& name)
    {
        nick = name;
        folded = foldedNick(name);
        showText();
    }
    void setMarks(std::string_view given, std::string_view rankMarks)
    {
        marks.clear();
        rank = NoRank;
        for (const char mark : given)
            addMark(mark, rankMarks);
        showText();
    }
    void setMark(char mark, bool given, std::string_view rankMarks)
    {
        if (given)
            addMark(mark, rankMarks);
        else
            marks.remove(QLatin1Char(mark));
        rank = marks.isEmpty() ? NoRank : ::rankOf(marks.front(), rankMarks);
        showText();
    }

private:
    // The marks stay in rank order, the highest first.
    void addMark(char mark, std::string_view rankMarks)
    {
        const QChar added = QLatin1Char(mark);
        if (marks.contains(added))
            return;
        const int rankAdded = ::rankOf(added, rankMarks);
        qsizetype at = 0;
        while (at < marks.size() && ::rankOf(marks[at], rankMarks) <= rankAdded)
            ++at;
        marks.insert(at, added);
        rank = ::rankOf(marks.front(), rankMarks);
    }
    void showText() { QListWidgetItem::setData(Qt::DisplayRole, marks.isEmpty() ? nick : marks.front() + nick); }

    QString nick;
    QString folded;
    QString marks;
    int rank = NoRank;
};

// The entries of one list box by folded nick. It lives as a child of the
// list box, made on the first lookup, and follows the rows of the list's
// model, so entries added, taken or cleared by any code are indexed.
class UserIndex : public QObject {
public:
    explicit UserIndex(QListWidget* list) : QObject(list), list(list)
    {
        const QAbstractItemModel* model = list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { add(first, last); });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) { forget(first, last); });
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { byNick.clear(); });
        // The list box's clear() resets its model, also while the list box
        // is being destroyed, when it must not be called back.
        connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
            if (model->rowCount() > 0)
                rebuild();
        });
        // An entry's text changed in place: rare enough to index again.
        // The user list's own changes take the entry out and put it back.
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                    if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                        rebuild();
                });
        add(0, list->count() - 1);
    }

    static UserIndex* of(const QListWidget* list)
    {
        // The index found last is kept: most calls are for the same list.
        static QPointer<UserIndex> last;
        if (last && last->list == list)
            return last;
        for (QObject* child : list->children())
            if (auto* index = dynamic_cast<UserIndex*>(child))
                return last = index;
        // The index is a cache of the list's own contents, so making it
        // changes nothing a caller of the const lookup could see.
        return last = new UserIndex(const_cast<QListWidget*>(list));
    }

    QListWidgetItem* find(const QString& folded) const { return byNick.value(folded); }

private:
    void add(int first, int last)
    {
        for (int row = first; row <= last; ++row) {
            QListWidgetItem* item = list->item(row);
            byNick.insert(UserItem::foldedOf(*item), item);
        }
    }
    void forget(int first, int last)
    {
        for (int row = first; row <= last; ++row) {
            QListWidgetItem* item = list->item(row);
            byNick.remove(UserItem::foldedOf(*item), item);
        }
    }
    void rebuild()
    {
        byNick.clear();
        add(0, list->count() - 1);
    }

    QListWidget* list;
    // Entries added straight to the list box may repeat a nick.
    QMultiHash<QString, QListWidgetItem*> byNick;
};

// The row of an entry. The sorted list box orders its entries as
// UserItem::before does, so a binary search finds it; should the list be
// in another order (entries made straight on it sort by their text), Qt
// searches it.
int rowOf(const QListWidget* list, const QListWidgetItem* item)
{
    int low = 0, high = list->count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (UserItem::before(*list->item(middle), *item))
            low = middle + 1;
        else
            high = middle;
    }
    if (low < list->count() && list->item(low) == item)
        return low;
    return list->row(item);
}

QListWidgetItem* findUser(const QListWidget* list, const QString& nick)
{
    return UserIndex::of(list)->find(foldedNick(nick));
}

// Changes the entry found for a nick and puts it back where its new order
// says, selected and current as it was. An entry made straight on the list
// box becomes one of the user list's own.
template <typename Change>
void changeEntry(QListWidget* list, QListWidgetItem* found, Change&& change)
{
    const bool selected = found->isSelected();
    const bool current = list->currentItem() == found;
    list->takeItem(rowOf(list, found));
    UserItem* entry = UserItem::of(found);
    if (!entry) {
        entry = new UserItem(found->text());
        delete found;
    }
    change(*entry);
    list->addItem(entry);
    if (current)
        list->setCurrentItem(entry, QItemSelectionModel::NoUpdate);
    entry->setSelected(selected);
}

} // namespace

bool SameNick(const ShortString& a, const ShortString& b)
{
    if (a.length() != b.length())
        return false;
    for (int i = 0; i < a.length(); ++i) {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

std::string_view RankMarksOf(std::string_view name, std::string_view rankMarks)
{
    size_t marks = 0;
    while (marks < name.size() && isRankMark(name[marks], rankMarks))
        ++marks;
    return name.substr(0, marks);
}

int FindUser(const QListWidget* list, const ShortString& nick)
{
    const QListWidgetItem* item = findUser(list, nick.toQString());
    return item ? rowOf(list, item) : -1;
}

void AddUser(QListWidget* list, const ShortString& nick)
{
    const QString text = nick.toQString();
    if (!findUser(list, text))
        list->addItem(new UserItem(text));
}

void ListUser(QListWidget* list, const ShortString& nick, std::string_view marks, std::string_view rankMarks)
{
    const QString text = nick.toQString();
    QListWidgetItem* found = findUser(list, text);
    if (!found) {
        auto* entry = new UserItem(text);
        entry->setMarks(marks, rankMarks);
        list->addItem(entry);
        return;
    }
    changeEntry(list, found, [&](UserItem& entry) { entry.setMarks(marks, rankMarks); });
}

void SetRank(QListWidget* list, const ShortString& nick, char mark, bool given, std::string_view rankMarks)
{
    if (QListWidgetItem* found = findUser(list, nick.toQString()))
        changeEntry(list, found, [&](UserItem& entry) { entry.setMark(mark, given, rankMarks); });
}

void RenameUser(QListWidget* list, const ShortString& oldNick, const ShortString& newNick)
{
    QListWidgetItem* found = findUser(list, oldNick.toQString());
    if (!found)
        return;
    // A nick listed already stays listed once.
    const QListWidgetItem* taken = findUser(list, newNick.toQString());
    if (taken && taken != found)
        delete list->takeItem(rowOf(list, found));
    else
        changeEntry(list, found, [&](UserItem& entry) { entry.setNick(newNick.toQString()); });
}

void RemoveUser(QListWidget* list, const ShortString& nick)
{
    if (const QListWidgetItem* item = findUser(list, nick.toQString()))
        delete list->takeItem(rowOf(list, item));
}

ShortString NickOfEntry(const QListWidgetItem& entry)
{
    return ShortString::fromQString(UserItem::nickOf(entry));
}
