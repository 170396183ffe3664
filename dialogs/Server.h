#pragma once

#include <QDialog>

class TServerBox : public QDialog {
    Q_OBJECT
public:
    explicit TServerBox(QWidget* parent = nullptr);
};

extern TServerBox* ServerBox;
