#pragma once

#include "platform/ShortString.h"

#include <QAbstractItemModel>
#include <QByteArrayView>
#include <QHash>
#include <QTimer>
#include <QTreeView>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The outline control: a tree of first-level entries with children under
// them. Entries are numbered from 1 in display order over all levels (a
// first-level entry is followed by its children, collapsed or not) and
// numbers shift when a child is added above them.
//
// It is built for trees of tens of thousands of entries that arrive a few
// at a time: texts sit in one shared store, numbers are found through a
// running sum over the first-level entries, and the view hears of new
// entries in batches (at most one re-layout per batch interval) rather than
// once per entry, while everything read through the operations below is
// current at once.
class TOutline : public QTreeView {
    Q_OBJECT
public:
    explicit TOutline(QWidget* parent = nullptr);
    ~TOutline() override;

    // Appends a first-level entry; returns its number.
    int AddFirstLevel(const LineString& Text);
    // Appends a child under the first-level entry Parent; returns its
    // number, or 0 when Parent is not the number of a first-level entry.
    int AddChild(int Parent, const LineString& Text);
    // Empties the tree.
    void Clear();

    // Entries over all levels.
    int ItemCount() const;
    // The text and level (1 or 2) of entry Number; an empty text and level
    // 0 for a number outside the tree.
    LineString ItemText(int Number) const;
    int ItemLevel(int Number) const;
    // The number of the selected entry, 0 when none is.
    int SelectedItem() const;
    // Selects entry Number (0 selects none).
    void SetSelectedItem(int Number);

    // The number of the last first-level entry whose text begins with Name
    // followed by a blank (exact bytes), 0 when there is none. A text cut at
    // 512 bytes matches as far as it reaches, so a name that filled its
    // entry's text still finds that entry. Found through an index of the
    // entries by the text before their first blank.
    int FindFirstLevel(std::string_view Name) const;

    // Lets the view hear of every entry added so far now, instead of at the
    // end of the current batch interval.
    void ShowPending();

private:
    class Model;
    std::unique_ptr<Model> entries;
};
