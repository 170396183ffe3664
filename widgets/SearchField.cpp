/*
 * A line edit that does no searching itself: it turns keys into Next, Previous and Closed signals
 * and colours itself by the result given to ShowFound.
 */
#include "SearchField.h"

#include <QKeyEvent>

TSearchField::TSearchField(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("SearchField"));
    setPlaceholderText(QStringLiteral("Find"));
    setClearButtonEnabled(true);
    setMinimumWidth(fontMetrics().averageCharWidth() * 24);
    // Hidden explicitly, so showing the parent does not show the field too.
    hide();
}

void TSearchField::ShowFound(bool found)
{
    // Not found: the field turns pink, as browsers show it.
    QPalette look = parentWidget() ? parentWidget()->palette() : palette();
    // Starting from the parent's palette drops an earlier pink once the text is found or empty.
    if (!found && !text().isEmpty())
        look.setColor(QPalette::Base, QColor(255, 204, 204));
    setPalette(look);
}

void TSearchField::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        shift ? emit Previous() : emit Next();
        return;
    case Qt::Key_Down: emit Next(); return;
    case Qt::Key_Up: emit Previous(); return;
    case Qt::Key_Escape: emit Closed(); return;
    // The keys handled above return first and never reach the line edit.
    default: QLineEdit::keyPressEvent(event);
    }
}
