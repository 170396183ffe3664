#include "BigTextSearch.h"

#include "widgets/BigText.h"
#include "widgets/SearchField.h"
#include "widgets/TextSearch.h"

#include <QKeyEvent>

#include <algorithm>

TBigTextSearch::TBigTextSearch(TBigText* view) : QObject(view), view(view), field(new TSearchField(view))
{
    view->installEventFilter(this);
    // Each letter typed looks again from the line found, so the text typed
    // so far stays where it was found while it still matches.
    connect(field, &QLineEdit::textEdited, this, [this](const QString& typed) { find(typed, true, true); });
    connect(field, &TSearchField::Next, this, [this] { Find(field->text(), false); });
    connect(field, &TSearchField::Previous, this, [this] { Find(field->text(), true); });
    connect(field, &TSearchField::Closed, this, &TBigTextSearch::close);
}

bool TBigTextSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Find)) {
        Open();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TBigTextSearch::Open()
{
    field->adjustSize();
    const QRect area = view->viewport()->geometry();
    field->move(std::max(area.left(), area.right() + 1 - field->width()), area.top());
    field->show();
    field->raise();
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void TBigTextSearch::close()
{
    field->hide();
    view->setFocus(Qt::OtherFocusReason);
}

bool TBigTextSearch::Find(const QString& needle, bool backwards)
{
    return find(needle, backwards, false);
}

bool TBigTextSearch::find(const QString& needle, bool backwards, bool again)
{
    const int32_t count = view->Count();
    // The line found last is the one selected (the selection follows it
    // through purges); a selection of the user's own counts alike.
    int32_t from = 0;
    if (view->HasSelection())
        from = view->SelectionStart().Line + (again ? 0 : backwards ? -1 : 1);
    else
        from = backwards ? view->LastShownLine() : view->VPos();
    // Round past either end.
    if (from < 0)
        from = count - 1;
    if (from >= count)
        from = 0;
    const std::optional<TTextFound> hit = FindInLines(view->Lines(), needle, from, backwards);
    field->ShowFound(hit.has_value());
    if (!hit)
        return false;
    view->Select({hit->Line, int(hit->Offset)}, {hit->Line, int(hit->Offset + hit->Length)});
    // A line out of view comes to the middle of it.
    view->ShowLine(hit->Line);
    return true;
}
