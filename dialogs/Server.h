#pragma once

#include "platform/Binder.h"
#include "ui_Server.h"

#include <QDialog>

// The server information box: multi-line server replies in a text view.
class TServerBox : public QDialog, public Ui::TServerBox {
    Q_OBJECT
public:
    explicit TServerBox(QWidget* parent = nullptr);
    // The form's event bindings, for the test that every binding resolves.
    const TBinder& Binder() const { return binder; }

public slots:
    void OKButtonClick(QObject* Sender = nullptr);

private:
    TBinder binder{this}; // last: destroyed first (platform/Binder.h)
};

extern TServerBox* ServerBox;
