#include "UserList.h"

#include <QListWidget>
#include <QMultiHash>
#include <QPointer>

namespace {

QString foldedNick(QStringView nick)
{
    QString folded = nick.toString();
    for (QChar& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    return folded;
}

// An entry made by AddUser keeps its text beside the list box's own copy,
// so that the sorted list box and the lookups compare entries without
// unpacking Qt's item data. The order is the one of any other entry.
class UserItem : public QListWidgetItem {
public:
    static constexpr int Type = QListWidgetItem::UserType + 1;

    explicit UserItem(const QString& text) : QListWidgetItem(text, nullptr, Type), shown(text) {}

    static QString textOf(const QListWidgetItem& item)
    {
        return item.type() == Type ? static_cast<const UserItem&>(item).shown : item.text();
    }

    bool operator<(const QListWidgetItem& other) const override { return shown < textOf(other); }
    // The copy changes first: the list box sorts the entry again at once.
    void setData(int role, const QVariant& value) override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            shown = value.toString();
        QListWidgetItem::setData(role, value);
    }
    QListWidgetItem* clone() const override { return new UserItem(*this); }

private:
    QString shown;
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
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                    if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                        rebuild();
                });
        add(0, list->count() - 1);
    }

    static UserIndex* of(const QListWidget* list)
    {
        // The program has one user list; the index found last is kept.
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
            byNick.insert(foldedNick(UserItem::textOf(*item)), item);
        }
    }
    void forget(int first, int last)
    {
        for (int row = first; row <= last; ++row) {
            QListWidgetItem* item = list->item(row);
            byNick.remove(foldedNick(UserItem::textOf(*item)), item);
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

// The row of an entry. The sorted list box orders its entries by their
// text as QString's operator< does, so a binary search finds it; should the
// list be in another order, Qt searches it.
int rowOf(const QListWidget* list, const QListWidgetItem* item)
{
    const QString text = UserItem::textOf(*item);
    int low = 0, high = list->count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (UserItem::textOf(*list->item(middle)) < text)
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

void RemoveUser(QListWidget* list, const ShortString& nick)
{
    if (const QListWidgetItem* item = findUser(list, nick.toQString()))
        delete list->takeItem(rowOf(list, item));
}
