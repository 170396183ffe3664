#pragma once

#include <QLineEdit>

// The small search field a text view opens over its lines: Enter, Down or
// F3 asks for the next line holding the text, Shift+Enter, Up or
// Shift+F3 for the previous one, Escape closes the field.
class TSearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit TSearchField(QWidget* parent);

    // Shows whether the last search found the text.
    void ShowFound(bool found);

signals:
    void Next();
    void Previous();
    void Closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
