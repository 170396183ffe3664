#pragma once

#include <QObject>
#include <QString>

class TBigText;
class TSearchField;

// Searching a text view: Ctrl+F in the view opens a small search field in
// its upper right corner. Typing looks for the nearest line holding the
// text (letter case ignored) from the last row shown upwards, Enter (Down,
// F3) the next line, Shift+Enter (Up, Shift+F3) the previous one, round
// past either end; the line found is scrolled into view and the text in
// it selected. Escape closes the field. The search belongs to the view
// (it is the view's child) and works through its public operations.
class TBigTextSearch : public QObject {
    Q_OBJECT
public:
    explicit TBigTextSearch(TBigText* view);

    void Open();
    TSearchField* Field() const { return field; }
    // The next (or previous) line holding the text, from the line found
    // last (its own text selected) or else from the rows shown; whether a
    // line holds it.
    bool Find(const QString& needle, bool backwards);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool find(const QString& needle, bool backwards, bool again);
    void close();

    TBigText* view;
    TSearchField* field;
};
