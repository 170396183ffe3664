#pragma once

#include "ui_Whois.h"

#include <QDialog>

// The "Who Is" box: one user's details, filled by the WHOIS replies and
// kept while hidden, so it shows the previous user until the next answer.
class TWhoisBox : public QDialog, public Ui::TWhoisBox {
    Q_OBJECT
public:
    explicit TWhoisBox(QWidget* parent = nullptr);

public slots:
    void OKButtonClick(QObject* Sender = nullptr);
};

extern TWhoisBox* WhoisBox;
