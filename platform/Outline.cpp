#include "Outline.h"

#include <QItemSelectionModel>

#include <bit>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// How long new entries wait before the view hears of them: one re-layout
// of the whole view per interval at most, however many entries arrive.
constexpr int BatchInterval = 50;

// Texts live in blocks that never move, so the entries and the index refer
// to them in place.
class TextStore {
public:
    QByteArrayView Keep(std::string_view text)
    {
        if (blocks.empty() || used + text.size() > BlockSize) {
            blocks.push_back(std::make_unique<char[]>(BlockSize));
            used = 0;
        }
        char* at = blocks.back().get() + used;
        std::memcpy(at, text.data(), text.size());
        used += text.size();
        return {at, qsizetype(text.size())};
    }
    void Clear()
    {
        blocks.clear();
        used = 0;
    }

private:
    static constexpr size_t BlockSize = 64 * 1024; // far above one text's 512 bytes
    std::vector<std::unique_ptr<char[]>> blocks;
    size_t used = 0;
};

// The key of a text in the index: the text before its first blank (empty
// for a text that begins with one). A text without a blank is found by no
// name, unless it fills all 512 bytes (its blank was cut off): then it is
// its own key.
std::optional<QByteArrayView> firstWord(QByteArrayView text)
{
    const qsizetype blank = text.indexOf(' ');
    if (blank >= 0)
        return text.first(blank);
    if (text.size() == LineString::MaxLength)
        return text;
    return std::nullopt;
}

std::string_view viewOf(QByteArrayView text)
{
    return {text.data(), size_t(text.size())};
}

} // namespace

// The entries as a two-level item model. The view is told of entries only
// up to shownEntries / shownChildren; the operations of the outline read
// everything stored.
class TOutline::Model : public QAbstractItemModel {
public:
    struct Entry {
        QByteArrayView text;
        // Most entries of a big list have no children: their list exists
        // only once there is one.
        std::unique_ptr<std::vector<QByteArrayView>> children;
        // The entry before this one with the same first word, plus one (0: none).
        uint32_t previousSameWord = 0;
        // Children the view has been told of.
        uint32_t shownChildren = 0;
    };

    Model()
    {
        batch.setSingleShot(true);
        batch.setInterval(BatchInterval);
        QObject::connect(&batch, &QTimer::timeout, this, [this] { ShowPending(); });
    }

    int AddFirstLevel(const LineString& text)
    {
        Entry entry;
        entry.text = store.Keep(text.view());
        if (const std::optional<QByteArrayView> word = firstWord(entry.text)) {
            uint32_t& last = lastByWord[*word];
            entry.previousSameWord = last;
            last = uint32_t(entries.size() + 1);
        }
        entries.push_back(std::move(entry));
        appendSize(1);
        ++total;
        scheduleShow();
        return total;
    }

    int AddChild(int parent, const LineString& text)
    {
        const auto [at, offset] = locate(parent);
        if (at >= entries.size() || offset != 0)
            return 0; // not a first-level entry
        Entry& entry = entries[at];
        if (at < shownEntries && entry.shownChildren == childCount(entry))
            pendingChildren.push_back(uint32_t(at));
        if (!entry.children)
            entry.children = std::make_unique<std::vector<QByteArrayView>>();
        entry.children->push_back(store.Keep(text.view()));
        grow(at, 1);
        ++total;
        scheduleShow();
        return numberOf(at) + int(childCount(entry));
    }

    void Clear()
    {
        beginResetModel();
        batch.stop();
        std::vector<Entry>().swap(entries);
        std::vector<int32_t>().swap(sums);
        std::vector<uint32_t>().swap(pendingChildren);
        lastByWord = {};
        store.Clear();
        total = 0;
        shownEntries = 0;
        endResetModel();
    }

    int Count() const { return total; }

    // The first-level entry holding Number and the place in it: 0 the entry
    // itself, k its k-th child. The entry count when Number is outside.
    std::pair<size_t, size_t> locate(int number) const
    {
        if (number < 1 || number > total)
            return {entries.size(), 0};
        size_t at = 0;
        int rest = number;
        for (size_t step = std::bit_floor(sums.size()); step > 0; step >>= 1) {
            if (at + step <= sums.size() && sums[at + step - 1] < rest) {
                at += step;
                rest -= sums[at - 1];
            }
        }
        return {at, size_t(rest - 1)};
    }

    QByteArrayView TextOf(int number) const
    {
        const auto [at, offset] = locate(number);
        if (at >= entries.size())
            return {};
        return offset == 0 ? entries[at].text : (*entries[at].children)[offset - 1];
    }

    int LevelOf(int number) const
    {
        const auto [at, offset] = locate(number);
        return at >= entries.size() ? 0 : offset == 0 ? 1 : 2;
    }

    int Find(std::string_view name) const
    {
        // Name and blank as the 512 bytes of a text hold them.
        const LineString prefix = LineString(name) + " ";
        const QByteArrayView wanted(prefix.data(), prefix.length());
        const auto head = lastByWord.constFind(*firstWord(wanted));
        if (head == lastByWord.cend())
            return 0;
        // Without a blank inside the name, the newest entry of that first
        // word is the one. A name with blanks (only a trailing parameter can
        // hold them) is compared with each entry of its first word in turn.
        for (uint32_t at = *head; at != 0; at = entries[at - 1].previousSameWord)
            if (entries[at - 1].text.startsWith(wanted))
                return numberOf(at - 1);
        return 0;
    }

    int NumberOf(const QModelIndex& index) const
    {
        if (!index.isValid())
            return 0;
        if (index.internalId() == 0)
            return numberOf(size_t(index.row()));
        return numberOf(index.internalId() - 1) + 1 + index.row();
    }

    QModelIndex IndexOf(int number)
    {
        ShowPending();
        const auto [at, offset] = locate(number);
        if (at >= entries.size())
            return {};
        return offset == 0 ? createIndex(int(at), 0, quintptr(0)) : createIndex(int(offset - 1), 0, quintptr(at + 1));
    }

    void ShowPending()
    {
        batch.stop();
        for (uint32_t at : pendingChildren) {
            Entry& entry = entries[at];
            beginInsertRows(createIndex(int(at), 0, quintptr(0)), int(entry.shownChildren), int(childCount(entry)) - 1);
            entry.shownChildren = uint32_t(childCount(entry));
            endInsertRows();
        }
        pendingChildren.clear();
        if (shownEntries < entries.size()) {
            beginInsertRows({}, int(shownEntries), int(entries.size()) - 1);
            for (size_t at = shownEntries; at < entries.size(); ++at)
                entries[at].shownChildren = uint32_t(childCount(entries[at]));
            shownEntries = entries.size();
            endInsertRows();
        }
    }

    // The item model the view reads: first-level entries are the rows of
    // the root (internal id 0), children the rows of their entry (internal
    // id: the entry's row plus one).
    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        if (column != 0 || row < 0)
            return {};
        if (!parent.isValid())
            return size_t(row) < shownEntries ? createIndex(row, 0, quintptr(0)) : QModelIndex();
        if (parent.internalId() != 0 || uint32_t(row) >= entries[size_t(parent.row())].shownChildren)
            return {};
        return createIndex(row, 0, quintptr(parent.row() + 1));
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid() || child.internalId() == 0)
            return {};
        return createIndex(int(child.internalId() - 1), 0, quintptr(0));
    }
    int rowCount(const QModelIndex& parent) const override
    {
        if (!parent.isValid())
            return int(shownEntries);
        return parent.internalId() == 0 ? int(entries[size_t(parent.row())].shownChildren) : 0;
    }
    bool hasChildren(const QModelIndex& parent) const override { return rowCount(parent) > 0; }
    int columnCount(const QModelIndex&) const override { return 1; }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return {};
        const Qt::ItemFlags usable = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        return index.internalId() == 0 ? usable : usable | Qt::ItemNeverHasChildren;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const Entry& entry = entries[index.internalId() == 0 ? size_t(index.row()) : index.internalId() - 1];
        return DecodeReceived(viewOf(index.internalId() == 0 ? entry.text : (*entry.children)[size_t(index.row())]),
                              LineString::MaxLength);
    }

private:
    static size_t childCount(const Entry& entry) { return entry.children ? entry.children->size() : 0; }

    void scheduleShow()
    {
        if (!batch.isActive())
            batch.start();
    }

    // Running sums of the entries' sizes (1 + children), as a binary
    // indexed tree: the number of an entry and the entry of a number are
    // found in logarithmic time, also while children are added anywhere.
    int prefix(size_t count) const
    {
        int sum = 0;
        for (size_t i = count; i > 0; i -= i & (~i + 1))
            sum += sums[i - 1];
        return sum;
    }
    void grow(size_t at, int delta)
    {
        for (size_t i = at + 1; i <= sums.size(); i += i & (~i + 1))
            sums[i - 1] += delta;
    }
    void appendSize(int size)
    {
        const size_t i = sums.size() + 1;
        sums.push_back(size + prefix(i - 1) - prefix(i - (i & (~i + 1))));
    }
    int numberOf(size_t at) const { return prefix(at) + 1; }

    std::vector<Entry> entries;
    std::vector<int32_t> sums;
    int total = 0;
    size_t shownEntries = 0;
    std::vector<uint32_t> pendingChildren;
    QHash<QByteArrayView, uint32_t> lastByWord;
    TextStore store;
    QTimer batch;
};

TOutline::TOutline(QWidget* parent) : QTreeView(parent), entries(std::make_unique<Model>())
{
    setModel(entries.get());
}

TOutline::~TOutline()
{
    setModel(nullptr);
}

int TOutline::AddFirstLevel(const LineString& Text)
{
    return entries->AddFirstLevel(Text);
}

int TOutline::AddChild(int Parent, const LineString& Text)
{
    return entries->AddChild(Parent, Text);
}

void TOutline::Clear()
{
    entries->Clear();
}

int TOutline::ItemCount() const
{
    return entries->Count();
}

LineString TOutline::ItemText(int Number) const
{
    const QByteArrayView text = entries->TextOf(Number);
    return text.isEmpty() ? LineString() : LineString(viewOf(text));
}

int TOutline::ItemLevel(int Number) const
{
    return entries->LevelOf(Number);
}

int TOutline::SelectedItem() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? 0 : entries->NumberOf(selected.front());
}

void TOutline::SetSelectedItem(int Number)
{
    const QModelIndex index = entries->IndexOf(Number);
    if (index.isValid())
        setCurrentIndex(index);
    else
        selectionModel()->clear();
}

int TOutline::FindFirstLevel(std::string_view Name) const
{
    return entries->Find(Name);
}

void TOutline::ShowPending()
{
    entries->ShowPending();
}
