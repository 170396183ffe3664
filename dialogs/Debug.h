#pragma once

#include "platform/Binder.h"
#include "ui_Debug.h"

#include <QDialog>

// The debug box: the traffic log (received lines blue, sent lines red) and
// a field for typing raw command lines.
class TDebugBox : public QDialog, public Ui::TDebugBox {
    Q_OBJECT
public:
    explicit TDebugBox(QWidget* parent = nullptr);

    // The form's event bindings, for the test that every binding resolves.
    const TBinder& Binder() const { return binder; }

public slots:
    void OKButtonClick(QObject* Sender = nullptr);
    // Enter sends the field's text as a raw command line and empties it.
    void Edit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

private:
    TBinder binder{this}; // last: destroyed first (platform/Binder.h)
};

extern TDebugBox* DebugBox;
