#pragma once

#include "ui_Server.h"

#include <QDialog>

// The server information box: multi-line server replies in a text view.
class TServerBox : public QDialog, public Ui::TServerBox {
    Q_OBJECT
public:
    explicit TServerBox(QWidget* parent = nullptr);

public slots:
    void OKButtonClick(QObject* Sender = nullptr);
};

extern TServerBox* ServerBox;
