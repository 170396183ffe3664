#pragma once

#include "ui_Debug.h"

#include <QDialog>
#include <memory>

class TBinder;

// The debug box: the traffic log (received lines blue, sent lines red) and
// a field for typing raw command lines.
class TDebugBox : public QDialog, public Ui::TDebugBox {
    Q_OBJECT
public:
    explicit TDebugBox(QWidget* parent = nullptr);
    ~TDebugBox() override;

    // The form's event bindings, for the test that every binding resolves.
    const TBinder& Binder() const { return *binder; }

public slots:
    void OKButtonClick(QObject* Sender = nullptr);
    // Enter sends the field's text as a raw command line and empties it.
    void Edit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

private:
    std::unique_ptr<TBinder> binder;
};

extern TDebugBox* DebugBox;
