#pragma once

#include "platform/Binder.h"
#include "ui_Whois.h"

#include <QDialog>

// The "Who Is" box: one user's details, filled by the WHOIS replies and
// kept while hidden, so it shows the previous user until the next answer.
class TWhoisBox : public QDialog, public Ui::TWhoisBox {
    Q_OBJECT
public:
    explicit TWhoisBox(QWidget* parent = nullptr);
    // The form's event bindings, for the test that every binding resolves.
    const TBinder& Binder() const { return binder; }

public slots:
    void OKButtonClick(QObject* Sender = nullptr);

private:
    TBinder binder{this}; // last: destroyed first (platform/Binder.h)
};

extern TWhoisBox* WhoisBox;
